/*
 * Checks the stored form of a record's text: a link list, a body mark, then a body whose glyphs
 * stand for the entries. The tests split and rebuild this form, translate entries to and from
 * bytes, and match glyphs with entries by counting. They also fix the limits for record numbers
 * and text sizes. The last test runs damaged texts through the mending function directly and
 * through loading into an edit buffer, and both ways must agree.
 */
#include "text/record_text.h"

#include <gtest/gtest.h>

#include <memory>

#include "store/store_types.h"
#include "text/current_record.h"
#include "text/edit_buffer.h"

namespace qn {
namespace {

using namespace std::string_literals;

// Children 3 and 15, then a cross-reference to 9 and an empty program entry.
const std::string LIST =
    "3\x03\x04"s
    "15\x03\x04"s
    "9\x06"s
    "\x09\x06"s;
// Counted from 0, the child glyphs are at offsets 1 and 7, the cross-reference glyph at 4 and the
// program glyph at 10.
const std::string BODY = "a\x01 b\x16 c\x01 d\x10"s;

TEST(RecordTextTest, TheLayoutExampleSplitsIntoListAndBody) {
    const std::string text =
        "12\x03\x04"
        "7\x06\x08"s +
        "x\x01y\x16";
    const RecordTextParts parts = splitRecordText(text);
    EXPECT_TRUE(parts.hasBodyMark);
    EXPECT_EQ(parts.linkList,
              "12\x03\x04"
              "7\x06"s);
    EXPECT_EQ(parts.body, "x\x01y\x16"s);
    EXPECT_EQ(makeRecordText({{LinkKind::Child, RecordNumber(12), {}},
                              {LinkKind::CrossReference, RecordNumber(7), {}}},
                             "x\x01y\x16"s),
              text);
}

// Without the mark nothing can be taken for a link list, even digits at the start, so the split
// reports its absence and returns the whole text as body.
TEST(RecordTextTest, ATextWithoutBodyMarkIsAllBody) {
    const RecordTextParts parts = splitRecordText("abc");
    EXPECT_FALSE(parts.hasBodyMark);
    EXPECT_TRUE(parts.linkList.empty());
    EXPECT_EQ(parts.body, "abc");
}

// The closing bytes tell the kinds apart: a child number ends in 03 04 and a cross-reference in
// 06. A program entry opens with 09 and also ends in 06, so an empty command still leaves two
// bytes.
TEST(RecordTextTest, LinkListParsesAndFormatsBothWays) {
    const LinkList list = parseLinkList(LIST);
    const LinkList expected = {{LinkKind::Child, RecordNumber(3), {}},
                               {LinkKind::Child, RecordNumber(15), {}},
                               {LinkKind::CrossReference, RecordNumber(9), {}},
                               {LinkKind::Program, NO_RECORD, ""}};
    EXPECT_EQ(list, expected);
    EXPECT_EQ(formatLinkList(list), LIST);
    EXPECT_EQ(formatEntry({LinkKind::Program, NO_RECORD, ""}), "\x09\x06"s);
}

// Child glyphs count upwards from 1, while cross-reference and program glyphs share one count
// downwards from -1. That is why the program glyph, the second of its group, is -2. The same
// ordinal finds the entry in the list, so body and list must keep the same order within each
// group.
TEST(RecordTextTest, GlyphsResolveToTheirEntriesByCounting) {
    const std::string text = LIST + "\x08"s + BODY;
    struct Case {
        std::size_t bodyOffset;
        int ordinal;
        LinkEntry entry;
    };
    const Case cases[] = {
        {1, 1, {LinkKind::Child, RecordNumber(3), {}}},
        {7, 2, {LinkKind::Child, RecordNumber(15), {}}},
        {4, -1, {LinkKind::CrossReference, RecordNumber(9), {}}},
        {10, -2, {LinkKind::Program, NO_RECORD, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ordinal);
        EXPECT_EQ(glyphOrdinal(BODY, c.bodyOffset), c.ordinal);
        EXPECT_EQ(glyphOffset(BODY, c.ordinal), c.bodyOffset);
        EXPECT_EQ(entryOfOrdinal(text, c.ordinal), c.entry);
    }
    // Offset 0 holds an ordinary letter, and 0 is the ordinal for no glyph. It therefore has no
    // entry either, as the last check shows.
    EXPECT_EQ(glyphOrdinal(BODY, 0), 0);
    EXPECT_FALSE(glyphOffset(BODY, 3).has_value());
    EXPECT_FALSE(entryOfOrdinal(text, 3).has_value());
    EXPECT_FALSE(entryOfOrdinal(text, -3).has_value());
    EXPECT_FALSE(entryOfOrdinal(text, 0).has_value());
}

TEST(RecordTextTest, RecordNumbersAreDigitsOfThirtyTwoBits) {
    // This is the largest value 32 bits can hold, and one more is refused instead of wrapping
    // round to 0.
    EXPECT_EQ(parseRecordNumber("4294967295"), 4294967295u);
    EXPECT_FALSE(parseRecordNumber("4294967296").has_value());
    EXPECT_FALSE(parseRecordNumber("").has_value());
    EXPECT_FALSE(parseRecordNumber("1 2").has_value());
}

TEST(RecordTextTest, CapacityThresholdsCountTheTerminator) {
    struct Case {
        int count;
        SizeState state;
    };
    // The pairs sit on both sides of each threshold: 14810, 14900 and 15001 are the first counts
    // of their states, so 15000 is still within capacity.
    const Case cases[] = {
        {14809, SizeState::Normal},         {14810, SizeState::ClearIndicator},
        {14899, SizeState::ClearIndicator}, {14900, SizeState::NearLimit},
        {15000, SizeState::NearLimit},      {15001, SizeState::OverCapacity},
    };
    for (const Case& c : cases) EXPECT_EQ(sizeStateOf(c.count), c.state) << c.count;
}

TEST(MendRecordTextTest, DamagedTextsBecomeEditable) {
    struct Case {
        const char* what;
        std::string stored;
        std::string mended;
    };
    // This line has 81 characters with its last space after the first 70.
    const std::string full = std::string(70, 'a') + " " + std::string(10, 'b');
    // A break at a space replaces that space, so the text keeps its length. A line without one
    // gains a byte, because the break is inserted after 75 characters.
    const Case cases[] = {
        {"sound text unchanged", "3\x03\x04\x08hello\nworld"s, "3\x03\x04\x08hello\nworld"s},
        {"no body mark", "hello"s, "\x08hello"s},
        {"leading spaces go", "  7\x06\x08x"s, "7\x06\x08x"s},
        {"stray marks become spaces",
         "\x08"
         "a\x08"
         "b\x0C"
         "c"s,
         "\x08"
         "a b c"s},
        {"long line breaks at its last space", "\x08"s + full,
         "\x08"s + std::string(70, 'a') + "\x09" + std::string(10, 'b')},
        {"long line without space breaks after 75", "\x08"s + std::string(80, 'x'),
         "\x08"s + std::string(75, 'x') + "\x09" + std::string(5, 'x')},
    };
    auto record = std::make_unique<RecordBuffer>();
    // The buffer is built on the record's text and declared after the record, so it is destroyed
    // first.
    EditBuffer buffer{record->text};
    for (const Case& c : cases) {
        EXPECT_EQ(mendRecordText(c.stored), c.mended) << c.what;
        // Loading mends the same texts, and leaves a sound one as it is without mending it.
        record->setText(c.stored);
        // One buffer serves every case, so a load must also leave nothing of the previous text
        // behind.
        loadForEditing(buffer, *record);
        EXPECT_EQ(buffer.text(), c.mended) << c.what;
    }
}

}  // namespace
}  // namespace qn
