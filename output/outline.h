// A branch of a document as the exchange formats see it: its records in tree order, each with
// its depth below the branch root, its label as the print-out counts it (2-5-7), its links and
// its body. The writers of qndoc export and the reader of qndoc import meet here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/record_store.h"
#include "store/record_text.h"

namespace qn {

struct OutlineRecord {
    RecordNumber number;
    int depth = 0;           // below the branch root, which has 0
    std::vector<int> label;  // empty for the branch root
    LinkList links;
    std::string body;  // code page 437, with its glyphs and line ends
};

struct Outline {
    std::string title;  // the document's name
    std::vector<OutlineRecord> records;

    // The index of the record with that number, or nothing when it is not in the outline.
    std::optional<std::size_t> find(RecordNumber number) const;

  private:
    mutable std::unordered_map<RecordNumber, std::size_t> index_;  // built at the first find
};

// The label as the print-out writes it, "2-5-7"; "" for the branch root.
std::string label_text(const std::vector<int>& label);

// The branch of `root` down to `levels` levels below it (the root alone for 1), from the
// document open in `slot`; nothing when the root is not in the document.
std::optional<Outline> read_outline(RecordStore& store, SlotId slot, RecordNumber root, int levels);

// The body's first line (up to its first line end of either kind) and what follows that line
// end; `hardAfterFirst` tells which kind ended it.
struct FirstLine {
    std::string_view first;
    std::string_view rest;
    bool hardAfterFirst = false;
};
FirstLine split_first_line(std::string_view body);

}  // namespace qn
