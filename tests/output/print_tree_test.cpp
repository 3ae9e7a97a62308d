/*
 * Runs the whole print command on a document in memory and compares the exact bytes that reach a
 * capturing device. Scripted keys answer the questions for print root, levels and cover page in
 * that order, and have to be queued before print_tree is called. From there the text passes
 * through the Printer to the device. The tests cover labels and their order, the cover page, page
 * breaks, and what happens when the user or the printer interrupts a job.
 */
#include "output/print_tree.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "output/printer.h"
#include "output/printout.h"
#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "store/record_store.h"
#include "support/document_fixture.h"
#include "tests/output/support/capturing_print_device.h"

namespace qn {
namespace {

using namespace std::string_literals;

const std::string CRLF = "\r\n";
const std::string MARGIN = "    ";
const std::string DASHES = MARGIN + std::string(75, '-') + CRLF;

// A header takes three lines, or more when the label is broken; the page counts below depend on
// that.
std::string header(const std::string& label) {
    return DASHES + MARGIN + label + CRLF + DASHES;
}

// Takes every job whole; the first `failingOpens` opens fail.
// Print commands run on a document in memory.
struct PrintTest : test::DocumentFixture {
    // Answers the print root and levels prompts and the cover question, then prints.
    void print(RecordNumber current, std::string_view root, std::string_view levels,
               char cover = 'n') {
        keys.pushText(root).pushCode(key::ENTER);
        keys.pushText(levels);
        // The answer "a", for all levels, is taken at once. An Enter after it would go to the
        // cover question instead.
        if (levels != "a") keys.pushCode(key::ENTER);
        keys.pushChar(cover);
        PrintRequest request{current, store.record_level(current), "notes", [this] { ++saves; }};
        print_tree(console, store, printer, characters, request);
        // A leftover key would mean that a question was not asked or that an answer ended early.
        EXPECT_EQ(keys.keysLeft(), 0u);
    }

    // Declared before the printer, which is built on it: members are initialised in the order of
    // their declaration.
    test::CapturingPrintDevice device;
    Printer printer{console, device};
    PrintCharacters characters;
    int saves = 0;
};

TEST_F(PrintTest, RootZeroOneLevelIsTheBodyAlone) {
    set_body(ROOT_RECORD, "Top line\nsecond \x01 and \x16 and \x10 " + std::string(80, 'w'));
    print(ROOT_RECORD, "0", "1");
    // A job opens with one blank and closes with an empty line, which the other expected texts
    // here repeat. The 80 letters stay on their line: the printout does not wrap a body.
    EXPECT_EQ(device.printed, " " + MARGIN + "Top line" + CRLF + MARGIN + "second o and = and > " +
                                  std::string(80, 'w') + CRLF + CRLF);
    EXPECT_EQ(saves, 1) << "the record is saved before it is read";
}

TEST_F(PrintTest, LettersBeyondAsciiPrintInUtf8) {
    set_body(ROOT_RECORD, "a\xa4o \x01");
    // A chosen character is a code page byte like those of the body, so 0x9c has to come out as
    // the pound sign.
    characters.child = 0x9c;
    print(ROOT_RECORD, "0", "1");
    EXPECT_EQ(device.printed, " " + MARGIN + "a\u00f1o \u00a3" + CRLF + CRLF);
}

TEST_F(PrintTest, ChildrenFollowTheirParentUnderTheirLabels) {
    set_body(ROOT_RECORD, "root");
    for (const char* body : {"one", "two", "three"}) add(ROOT_RECORD, body);
    print(ROOT_RECORD, "0", "2");
    // The root has no header, since its own label is empty.
    EXPECT_EQ(device.printed, " " + MARGIN + "root" + CRLF + header("1") + MARGIN + "one" + CRLF +
                                  header("2") + MARGIN + "two" + CRLF + header("3") + MARGIN +
                                  "three" + CRLF + CRLF);
}

TEST_F(PrintTest, APrintRootAboveStartsWithTheCurrentRecordsLabel) {
    add(ROOT_RECORD, "a");
    const RecordNumber b = add(ROOT_RECORD, "b");
    add(b, "b1");
    add(b, "b2");
    const RecordNumber b3 = add(b, "b3");
    add(b3, "deep");
    add(b, "b4");
    add(ROOT_RECORD, "c");
    // 5 levels up from depth 2 is the document root; levels 1 is raised to 3.
    print(b3, "5", "1");
    // Three levels reach down to b3 itself, so deep, one level lower, is left out. The records a,
    // b, b1 and b2 come earlier in the tree and only count towards the label 2-3.
    EXPECT_EQ(device.printed, " " + header("2-3") + MARGIN + "b3" + CRLF + header("2-4") + MARGIN +
                                  "b4" + CRLF + header("3") + MARGIN + "c" + CRLF + CRLF);
    device.printed.clear();
    // Two levels up from b3 is again the document root, so the labels stay the same and only the
    // depth changes.
    print(b3, "2", "a");  // all levels
    EXPECT_NE(device.printed.find(header("2-3-1") + MARGIN + "deep"), std::string::npos);
}

// The three runs press Esc at the first, second and third question. A bare Enter accepts the
// answer on offer and leads on to the next question.
TEST_F(PrintTest, EscAtAnyQuestionPrintsNothing) {
    keys.pushCode(key::ESC);
    print_tree(console, store, printer, characters, {ROOT_RECORD, 1, "notes", nullptr});
    keys.pushCode(key::ENTER).pushCode(key::ESC);
    print_tree(console, store, printer, characters, {ROOT_RECORD, 1, "notes", nullptr});
    keys.pushCode(key::ENTER).pushCode(key::ENTER).pushCode(key::ESC);
    print_tree(console, store, printer, characters, {ROOT_RECORD, 1, "notes", nullptr});
    EXPECT_EQ(keys.keysLeft(), 0u);
    // The printer must not even be opened before the last question is answered.
    EXPECT_EQ(device.opens, 0);
}

TEST_F(PrintTest, TheCoverPageShowsTheCharactersInForceAtEachPrinting) {
    set_body(ROOT_RECORD, "x");
    print(ROOT_RECORD, "0", "1", 'y');
    const std::string first = device.printed;
    std::string fifteenEmptyLines;
    for (int i = 0; i < 15; ++i) fifteenEmptyLines += CRLF;
    // The opening blank and 15 line ends of two bytes each make 31 bytes.
    EXPECT_EQ(first.substr(0, 31), " " + fifteenEmptyLines);
    EXPECT_NE(first.find("                THIS IS A QUILLNEST PRINT OUT OF: NOTES\r\n"),
              std::string::npos);
    EXPECT_NE(first.find(MARGIN + "    A 'CHILD LINK' is seen as a/an  'o'.\r\n"),
              std::string::npos);
    // The program character differs from the cross-reference one: each gets its own line.
    EXPECT_NE(first.find(MARGIN + "    A 'CROSS REFERENCE LINK' is seen as a/an '='.\r\n" + MARGIN +
                         "    A 'PROGRAM LINK' is seen as a/an '>'.\r\n\f" + MARGIN + "x\r\n"),
              std::string::npos);

    characters = {'*', '#', '+'};
    device.printed.clear();
    print(ROOT_RECORD, "0", "1", 'y');
    EXPECT_NE(device.printed.find("a/an  '*'."), std::string::npos);
    EXPECT_NE(device.printed.find("a/an '#'."), std::string::npos);
    EXPECT_NE(device.printed.find("'PROGRAM LINK' is seen as a/an '+'."), std::string::npos);

    // When cross-references and programs print alike, the cover page joins them in one line.
    characters = {'o', '#', '#'};
    device.printed.clear();
    print(ROOT_RECORD, "0", "1", 'y');
    EXPECT_NE(device.printed.find("    A 'CROSS REFERENCE LINK' or 'PROGRAM LINK' is seen as "
                                  "a/an '#'.\r\n\f"),
              std::string::npos);
}

TEST_F(PrintTest, PagesEndAfter60LinesAndHeadersStartNewPagesFrom56) {
    std::string body;
    // Each line ends in a break, so an empty line follows l70. The second page then has 12 lines,
    // and the header still fits on it.
    for (int i = 1; i <= 70; ++i) body += "l" + std::to_string(i) + "\n";
    set_body(ROOT_RECORD, body);
    add(ROOT_RECORD, "child");
    print(ROOT_RECORD, "0", "2");
    const std::string& out = device.printed;
    // Line 60 is the last of the first page: the page line counter started at 1.
    EXPECT_NE(out.find(MARGIN + "l59" + CRLF + "\f" + MARGIN + "l60" + CRLF), std::string::npos);
    // The second page holds l60..l70 and the empty last line; the header follows on it.
    EXPECT_NE(out.find(MARGIN + "l70" + CRLF + MARGIN + CRLF + header("1")), std::string::npos);

    // A body that leaves the page at line 56 or beyond: the header starts a new page.
    body.clear();
    // With the empty line at the end this makes 56 printed lines, and the counter, starting at 1,
    // is past the limit for headers.
    for (int i = 1; i <= 55; ++i) body += "m\n";
    set_body(ROOT_RECORD, body);
    device.printed.clear();
    print(ROOT_RECORD, "0", "2");
    EXPECT_NE(device.printed.find(MARGIN + CRLF + CRLF + "\f" + header("1")), std::string::npos);
}

TEST_F(PrintTest, LongLabelsBreakAfterTheDashThatReaches75) {
    test::CapturingPrintDevice sink;
    Printer p(console, sink);
    PrintoutWriter out(p, characters, nullptr);
    // Each part with its dash takes 5 characters, so 15 of them reach exactly 75 and the sixteenth
    // goes to a second line.
    std::vector<int> label(16, 1000);
    p.begin();
    out.header(label);
    p.end();
    std::string line1 = MARGIN, line2 = MARGIN + "1000";
    for (int i = 0; i < 15; ++i) line1 += "1000-";
    EXPECT_EQ(sink.printed, DASHES + line1 + CRLF + line2 + CRLF + DASHES);
    // The counter starts at 1 and four lines were printed: two of dashes and two of label.
    EXPECT_EQ(out.pageLine(), 5);
}

TEST_F(PrintTest, AMissingPrinterIsAskedAboutYResumesNAbandons) {
    set_body(ROOT_RECORD, "body");
    device.failingOpens = 1;
    keys.pushChar('0').pushCode(key::ENTER).pushChar('1').pushCode(key::ENTER).pushChar('n');
    // Only the first open fails, so after this answer the second one succeeds and the job comes
    // out whole.
    keys.pushChar('y');  // at the printer question
    print_tree(console, store, printer, characters, {ROOT_RECORD, 1, "notes", nullptr});
    EXPECT_EQ(device.printed, " " + MARGIN + "body" + CRLF + CRLF);

    device.printed.clear();
    device.failingOpens = 1;
    keys.pushChar('0').pushCode(key::ENTER).pushChar('1').pushCode(key::ENTER).pushChar('y');
    // The cover page was asked for this time, and this key declines to go on at the printer
    // question.
    keys.pushChar('n');
    print_tree(console, store, printer, characters, {ROOT_RECORD, 1, "notes", nullptr});
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(device.printed, "");
    EXPECT_TRUE(printer.abandoned());
    EXPECT_EQ(keys.lastGrid().rowText(2).find("NOW PRINTING"), std::string::npos)
        << "no cover page once abandoned";
}

TEST_F(PrintTest, EscWhilePrintingAsksAndNStops) {
    set_body(ROOT_RECORD, std::string(5000, 'z'));
    add(ROOT_RECORD, "never");
    keys.pushChar('0').pushCode(key::ENTER).pushChar('2').pushCode(key::ENTER).pushChar('n');
    // The first key interrupts the printing and the second answers the question that follows. The
    // Esc is noticed after a single letter, so one z is printed, its line is ended, and the child
    // record is not reached.
    keys.pushCode(key::ESC).pushChar('n');  // waiting while the body prints
    print_tree(console, store, printer, characters, {ROOT_RECORD, 1, "notes", nullptr});
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_EQ(device.printed, " " + MARGIN + "z" + CRLF) << "the line still ends";
}

}  // namespace
}  // namespace qn
