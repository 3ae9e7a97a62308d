// PickedLink: the link PICK LINK remembered, for MOVE LINK, COPY LINK and GO TO PICKED. One
// lives in the EditorContext for the whole run; a program link carries it through the hand-off
// block (pickedRecord, pickedTarget, pickedOrdinal).
#pragma once

#include <cstdint>

#include "store/store_types.h"

namespace qn {

struct PickedLink {
    RecordNumber holder;       // the record whose body holds the link; NO_RECORD: none picked
    RecordNumber target;       // a child link's record; NO_RECORD for the other class
    std::int16_t ordinal = 0;  // the link's ordinal in the holder
    bool picked() const { return holder != NO_RECORD; }
    friend bool operator==(const PickedLink&, const PickedLink&) = default;
};

}  // namespace qn
