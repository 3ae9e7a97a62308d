/*
 * Builds a branch in memory for the exchange formats. read_outline takes the order and labels from
 * the print-out's plan, the depths from the store's branch items, and the text from each record;
 * the title is left for the caller to set.
 */
#include "output/outline.h"

#include <memory>
#include <unordered_map>

#include "output/print_plan.h"
#include "text/record_text.h"

namespace qn {

std::optional<std::size_t> Outline::find(RecordNumber number) const {
    // Only a changed count causes a rebuild, so records must not be renumbered or reordered in
    // place after a find. The index is written even through a const Outline, so concurrent calls
    // need a lock.
    if (index_.size() != records.size()) {
        index_.clear();
        for (std::size_t i = 0; i < records.size(); ++i) index_[records[i].number] = i;
    }
    const auto it = index_.find(number);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

std::string label_text(const std::vector<int>& label) {
    std::string s;
    for (int n : label) {
        if (!s.empty()) s += '-';
        s += std::to_string(n);
    }
    return s;
}

std::optional<Outline> read_outline(RecordStore& store, SlotId slot, RecordNumber root,
                                    int levels) {
    const std::vector<MapItem> items = store.branch_items(slot, root);
    if (items.empty()) return std::nullopt;
    const std::vector<PrintEntry> entries = plan_printout(items, levels, root, false);
    Outline outline;
    const int rootDepth = items.front().depth;
    std::unordered_map<RecordNumber, int> depthOf;
    // Depths are made relative to the first item, taken as the root: 3 becomes 0 and 4 becomes 1.
    for (const MapItem& item : items) depthOf[item.number] = item.depth - rootDepth;
    auto buffer = std::make_unique<RecordBuffer>();
    for (const PrintEntry& entry : entries) {
        // An unreadable record is skipped while its descendants keep their depth, so depth can
        // jump by more than one.
        if (store.load_record(slot, entry.number, *buffer) != 0) continue;
        OutlineRecord record;
        record.number = entry.number;
        record.depth = depthOf[entry.number];
        record.label = entry.label;
        const RecordTextParts parts = splitRecordText(buffer->textView());
        record.links = parseLinkList(parts.linkList);
        record.body = std::string(parts.body);
        outline.records.push_back(std::move(record));
    }
    return outline;
}

// Both parts are views into body. Without a line end the whole body is the first line.
FirstLine split_first_line(std::string_view body) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(body[i]);
        if (isLineEnd(b)) return {body.substr(0, i), body.substr(i + 1), b == HARD_BREAK};
    }
    return {body, {}, false};
}

}  // namespace qn
