// One reading of a link list, damaged ones included: the store's child numbers (tree map, branch
// moves, the checker) and the editor's entries (following, deleting a link) name the same records.
// A key that is no record number names none, and still counts for the glyphs after it, so no
// command reaches a record the user never linked.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/record_text.h"
#include "store/stored_text.h"

namespace qn {
namespace {

using namespace std::string_literals;

std::vector<std::uint32_t> store_children(const std::string& text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    std::vector<std::uint32_t> out;
    for (RecordNumber n : stored_text::child_numbers(bytes)) out.push_back(n.value);
    return out;
}

std::vector<std::uint32_t> editor_children(const std::string& text) {
    std::vector<std::uint32_t> out;
    for (const LinkEntry& e : parseLinkList(splitRecordText(text).linkList))
        if (e.kind == LinkKind::Child) out.push_back(e.target.value);
    return out;
}

std::optional<std::uint32_t> followed(const std::string& text, int ordinal) {
    const auto entry = entryOfOrdinal(text, ordinal);
    if (!entry) return std::nullopt;
    return entry->target.value;
}

TEST(LinkListReading, StoreAndEditorAgreeOnDamagedLists) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::uint32_t> children;
        std::optional<std::uint32_t> first;   // the record child glyph 1 leads to
        std::optional<std::uint32_t> second;  // and child glyph 2
    };
    const Case cases[] = {
        {"sound",
         "12\x03\x04"
         "5\x03\x04\x08\x01\x01"s,
         {12, 5},
         12,
         5},
        {"a letter among the digits",
         "12x3\x03\x04"
         "5\x03\x04\x08\x01\x01"s,
         {0, 5},
         std::nullopt,
         5},
        {"more than 32 bits",
         "99999999999\x03\x04"
         "5\x03\x04\x08"s,
         {0, 5},
         std::nullopt,
         5},
        {"no digits",
         "\x03\x04"
         "5\x03\x04\x08"s,
         {0, 5},
         std::nullopt,
         5},
        {"a child after a cross-reference",
         "7\x06"
         "4\x03\x04\x08"s,
         {4},
         4,
         std::nullopt},
        {"an entry end before its key end",
         "ab\x04"
         "6\x03\x04\x08"s,
         {6},
         6,
         std::nullopt},
        {"a key end inside a program's command",
         "\x09"
         "ls\x03\x06"
         "8\x03\x04\x08"s,
         {8},
         8,
         std::nullopt},
        {"no body mark: no link list",
         "3\x03\x04"
         "hello"s,
         {},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store_children(c.text), c.children) << c.what;
        EXPECT_EQ(editor_children(c.text), c.children) << c.what;
        EXPECT_EQ(followed(c.text, 1), c.first) << c.what;
        EXPECT_EQ(followed(c.text, 2), c.second) << c.what;
    }
}

TEST(LinkListReading, AProgramCommandAndACrossReferenceKeepTheirPlaces) {
    const std::string text =
        "\x09"
        "ls\x03\x06"
        "x9\x06"
        "9\x06\x08\x10\x16\x16"s;
    ASSERT_TRUE(entryOfOrdinal(text, -1).has_value());
    EXPECT_EQ(entryOfOrdinal(text, -1)->command, "ls\x03"s);
    EXPECT_FALSE(entryOfOrdinal(text, -2).has_value());  // "x9" names no record
    EXPECT_EQ(followed(text, -3), 9u);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    EXPECT_EQ(stored_text::linked_numbers(bytes), std::vector<RecordNumber>{RecordNumber(9)});
}

}  // namespace
}  // namespace qn
