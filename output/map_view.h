// MAP: one screen of the current record's neighbourhood in the tree. Its parent at the top, the
// record in the middle with the lines that hold its child links, and three windows below with
// the beginnings of three of its children, paged three at a time; Tab picks a window, PgUp and
// PgDn scroll that child's whole text, R lists the records whose cross-references lead here.
// The map only reads: no record, path or cursor changes.
#pragma once

#include <string_view>

#include "store/store_types.h"

namespace qn {

class Console;
class RecordStore;

inline constexpr std::string_view MAP_HELP_1 =
    "Hit right/left arrows to see more child records and [Esc] to escape.";
inline constexpr std::string_view MAP_HELP_2 =
    "Hit [tab] key to select child and [PgUp]/[PgDn] to scroll.";

inline constexpr std::string_view REFERRERS_TITLE =
    " CROSS-REFERENCES TO THIS RECORD, [Esc] to close ";
inline constexpr std::string_view NO_REFERRERS = "No cross-reference leads to this record.";

struct MapRecord {
    RecordNumber number;          // the current record, in OPEN_SLOT
    RecordNumber parent;          // as stored with it
    std::string_view text;        // its whole text as edited: link list, BODY_MARK, body
    bool belowPathStart = false;  // the current path has a step before the record
};

// Reads keys until Esc; the caller then redraws the editor screen.
void show_map(Console& console, RecordStore& store, const MapRecord& record);

}  // namespace qn
