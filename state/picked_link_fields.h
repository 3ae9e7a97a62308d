// The picked link as the navigation paths and the hand-off block see it: the holder and ordinal
// name the glyph GO TO PICKED lands on, and all three fields travel through the block across a
// program link.
#pragma once

#include "state/handoff_block.h"
#include "state/navigation_path.h"
#include "state/picked_link.h"

namespace qn {

inline PathStep picked_link_step(const PickedLink& picked) {
    return link_step(picked.holder, picked.ordinal);
}

inline void write_picked_link(HandoffBlock& block, const PickedLink& picked) {
    block.setPickedRecord(static_cast<std::int32_t>(picked.holder.value));
    block.setPickedTarget(static_cast<std::int32_t>(picked.target.value));
    block.setPickedOrdinal(picked.ordinal);
}

// On a resumed start the editor takes the picked link back from the block.
inline PickedLink read_picked_link(const HandoffBlock& block) {
    return {RecordNumber(static_cast<std::uint32_t>(block.pickedRecord())),
            RecordNumber(static_cast<std::uint32_t>(block.pickedTarget())), block.pickedOrdinal()};
}

}  // namespace qn
