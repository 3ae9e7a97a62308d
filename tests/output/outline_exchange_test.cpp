// qndoc export and import on a document with every kind of link, nesting deeper than six levels,
// a record of nearly 15000 bytes and letters of the code page: each format's shape, the round
// trips through Markdown and OPML, and the refusals.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <memory>

#include "output/outline.h"
#include "output/outline_export.h"
#include "output/outline_import.h"
#include "platform/file_system.h"
#include "store/document_check.h"
#include "store/record_store.h"
#include "tests/support/temp_dir.h"

namespace qn {
namespace {

// A record's text, written with its link list.
struct Draft {
    int parent;  // index into the drafts, -1 for the root
    std::string body;
    LinkList links;
};

// Each test starts from the same ten-record document, written to a directory of its own. numbers_
// turns the index used in the tests into a record number: 0 is the root, 1 to 8 the chain
// downwards, 9 the long record beside it.
class OutlineExchange : public ::testing::Test {
  protected:
    void SetUp() override {
        name_ = dir_.path("doc");
        store_.init_store();
        store_.set_base_name(OPEN_SLOT, name_);
        auto root = std::make_unique<RecordBuffer>();
        ASSERT_EQ(store_.create_document(OPEN_SLOT, *root), 0);
        // Root: a child (record 2), a cross-reference to the deepest record, a program link.
        // Records 2..9 are a chain eight levels deep; record 10 a long sibling of record 2.
        std::vector<RecordNumber> numbers = {ROOT_RECORD};
        auto buffer = std::make_unique<RecordBuffer>();
        RecordNumber parent = ROOT_RECORD;
        for (int depth = 1; depth <= 8; ++depth) {
            // The buffer must hold the parent when its child is made, so each turn first loads the
            // record that the turn before created.
            ASSERT_EQ(store_.load_record(OPEN_SLOT, parent, *buffer), 0);
            store_.set_wanted_child_ordinal(1);
            const RecordNumber child = store_.new_child_record(OPEN_SLOT, *buffer);
            numbers.push_back(child);
            parent = child;
        }
        // After the loop the buffer holds a record of the chain, so the root is loaded again
        // before it gets its second child.
        ASSERT_EQ(store_.load_record(OPEN_SLOT, ROOT_RECORD, *buffer), 0);
        store_.set_wanted_child_ordinal(2);
        numbers.push_back(store_.new_child_record(OPEN_SLOT, *buffer));
        // set() looks up its record through numbers_, so this has to come before the first set()
        // below.
        numbers_ = numbers;
        const auto n = [&](int i) { return numbers[static_cast<std::size_t>(i)]; };
        set(0, "Caf\x82 root\nFirst \x01 child, see \x16 and run \x10.\n\nAlso \x01 long.",
            {{LinkKind::Child, n(1), {}},
             {LinkKind::Child, n(9), {}},
             {LinkKind::CrossReference, n(8), {}},
             {LinkKind::Program, NO_RECORD, "echo `hi` > out"}});
        for (int i = 1; i <= 8; ++i) {
            std::string body = "Level " + std::to_string(i) + " \xc9\xcd\xbb *not* [bold]";
            LinkList links;
            if (i < 8) {
                body += "\nDown \x01";
                links.push_back({LinkKind::Child, n(i + 1), {}});
            } else {
                // The root refers to the deepest record and that one refers back, so the
                // cross-references form a cycle while the child links stay a tree.
                body += "\nBack to the top \x16";
                links.push_back({LinkKind::CrossReference, n(0), {}});
            }
            set(i, body, links);
        }
        std::string longBody = "Long one";
        longBody += static_cast<char>(HARD_BREAK);
        std::string line;
        // Only whole lines are added: 15 words make 74 characters, and the soft break makes 75.
        // Starting from the 9 bytes of the opening, 199 lines bring the body to 14934 bytes, and
        // the closing word to 14937.
        while (longBody.size() < 14900) {
            line += line.empty() ? "word" : " word";
            if (line.size() > 70) {
                longBody += line + static_cast<char>(SOFT_BREAK);
                line.clear();
            }
        }
        longBody += "end";
        set(9, longBody, {});
        // The check and the tests reach the document by its name through the files, not through
        // this store, so it is closed first.
        store_.close_document(OPEN_SLOT);
        ASSERT_TRUE(check_document(files_, name_).empty());
    }

    // Gives record i a new text and saves it. The record is loaded first so that the buffer is
    // that record when it is saved.
    void set(int i, const std::string& body, const LinkList& links) {
        auto buffer = std::make_unique<RecordBuffer>();
        ASSERT_EQ(store_.load_record(OPEN_SLOT, numbers_[static_cast<std::size_t>(i)], *buffer), 0);
        // The link list is part of the text, so a caller names the record's children again, with
        // the numbers they were created under.
        buffer->setText(makeRecordText(links, body));
        ASSERT_EQ(store_.save_record(OPEN_SLOT, *buffer), 0);
    }

    // Reads a whole document through a store of its own, so the result depends on what was saved
    // and not on what the fixture's store still holds.
    Outline outline_of(const std::string& name) {
        RecordStore store(files_);
        store.init_store();
        store.set_base_name(OPEN_SLOT, name);
        EXPECT_EQ(store.open_document(OPEN_SLOT), 0);
        auto o = read_outline(store, OPEN_SLOT, ROOT_RECORD, MAX_TREE_DEPTH + 1);
        store.close_document(OPEN_SLOT);
        EXPECT_TRUE(o.has_value());
        // One fixed title keeps the name of the temporary file out of the exports.
        o->title = "doc";
        return *o;
    }

    // Depth and text of each record in tree order, record numbers named by their place in that
    // order, so that two documents numbered apart compare.
    std::vector<std::string> shape_of(const Outline& o) {
        // The first pass gives each record its place, because links may point forwards to records
        // the second pass has not reached. With the links as SetUp lists them, the root's come out
        // as "#1#9#8p(echo `hi` > out)".
        std::map<std::uint32_t, std::size_t> place;
        for (std::size_t i = 0; i < o.records.size(); ++i) place[o.records[i].number.value] = i;
        std::vector<std::string> shape;
        for (const OutlineRecord& r : o.records) {
            std::string s = std::to_string(r.depth) + ":";
            for (const LinkEntry& e : r.links)
                s += e.kind == LinkKind::Program ? "p(" + e.command + ")"
                                                 : "#" + std::to_string(place[e.target.value]);
            shape.push_back(s + "|" + r.body);
        }
        return shape;
    }

    test::TempDir dir_;
    PosixFileSystem files_;
    RecordStore store_{files_};
    std::string name_;
    std::vector<RecordNumber> numbers_;
};

TEST_F(OutlineExchange, MarkdownHeadingsLinksAndDeepRecords) {
    const std::string md = export_markdown(outline_of(name_));
    // A search backwards from position 0 can match only at the start, so this says that the export
    // begins with the mark.
    EXPECT_EQ(md.rfind(MARKDOWN_MARK, 0), 0u);
    EXPECT_NE(md.find("# <a id=\"r1\"></a>Caf\u00e9 root\n"), std::string::npos) << md;
    // Level 5 is the sixth record and sits five steps below the root: anchor r6, five ones in its
    // label and six heading signs, the most that Markdown has.
    EXPECT_NE(md.find("###### <a id=\"r6\"></a>1-1-1-1-1 Level 5"), std::string::npos) << md;
    // Deeper than six levels: a bold paragraph with the label.
    EXPECT_NE(md.find("**<a id=\"r8\"></a>1-1-1-1-1-1-1 Level 7"), std::string::npos) << md;
    EXPECT_NE(md.find("First [1](#r2) child, see [1-1-1-1-1-1-1-1](#r9) and run ``"),
              std::string::npos)
        << md;
    // The command contains backticks itself, so its code span needs a fence of two, set off by
    // blanks.
    EXPECT_NE(md.find("`` echo `hi` > out ``"), std::string::npos) << md;
    // Unescaped, the stars would turn into emphasis and the text would not come back as it was.
    EXPECT_NE(md.find("\\*not\\* \\[bold\\]"), std::string::npos) << md;
    EXPECT_NE(md.find("\u2554\u2550\u2557"), std::string::npos);  // box corners as Unicode
}

TEST_F(OutlineExchange, OpmlHtmlTextAndTheirShapes) {
    const Outline o = outline_of(name_);
    pugi::xml_document opml;
    ASSERT_TRUE(opml.load_string(export_opml(o).c_str()));
    const pugi::xml_node top = opml.child("opml").child("body").child("outline");
    EXPECT_STREQ(top.attribute("text").value(), "Caf\u00e9 root");
    // The entries follow the marks in the text, while the stored list has both child links first.
    // The second child mark therefore has to find the second child entry, r10, past the
    // cross-reference and the program.
    EXPECT_STREQ(top.attribute("_qnLinks").value(), "c:r2 x:r9 p c:r10");
    // Only the child links become nested elements; the cross-reference and the program stay in the
    // attribute.
    EXPECT_EQ(std::distance(top.children("outline").begin(), top.children("outline").end()), 2);

    const std::string html = export_html(o);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<h1 id=\"r1\">"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"#r9\">1-1-1-1-1-1-1-1</a>"), std::string::npos);
    EXPECT_NE(html.find("<code>echo `hi` &gt; out</code>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p id=\"r8\" class=\"deep\">"), std::string::npos);

    const std::string text = export_text(o, PrintCharacters{});
    EXPECT_NE(text.find("    " + std::string(75, '-') + "\n    1-1\n    " + std::string(75, '-')),
              std::string::npos);
    // Default print characters replace the marks: o for a child, = for a cross-reference, > for a
    // program.
    EXPECT_NE(text.find("    First o child, see = and run >."), std::string::npos) << text;
}

TEST_F(OutlineExchange, MarkdownAndOpmlRoundTripsGiveTheSameTreeAndTexts) {
    const Outline original = outline_of(name_);
    for (const auto& [format, source] :
         {std::pair{ImportFormat::Markdown, export_markdown(original)},
          std::pair{ImportFormat::Opml, export_opml(original)}}) {
        // Each format gets a document name of its own, since an import refuses a name that is
        // taken.
        const std::string back = dir_.path(format == ImportFormat::Markdown ? "md" : "opml");
        const ImportResult made = import_outline(files_, format, source, back, "doc");
        ASSERT_TRUE(made.made) << made.error;
        // The texts came from the code page, so each letter must find its way back into it.
        EXPECT_EQ(made.replacedCharacters, 0);
        EXPECT_TRUE(check_document(files_, back).empty());
        EXPECT_EQ(shape_of(outline_of(back)), shape_of(original)) << back;
    }
}

TEST_F(OutlineExchange, ForeignOutlinesWithTooMuchTextOrDepthAreBroughtIntoTheLimits) {
    std::string md = "# Top\n\nIntro \u20ac and \U0001F600.\n\n";
    // With Top this makes a chain of six headings. Big then goes back to the second level and
    // brings 44000 characters, far more than the long record above.
    for (int level = 2; level <= 6; ++level) md += std::string(level, '#') + " H\n\n";
    md += "## Big\n\n";
    for (int i = 0; i < 4000; ++i) md += "many words ";
    const std::string name = dir_.path("foreign");
    const ImportResult made = import_outline(files_, ImportFormat::Markdown, md, name, "f");
    ASSERT_TRUE(made.made) << made.error;
    // The euro sign and the emoji count once each, however many bytes they take in UTF-8.
    EXPECT_EQ(made.replacedCharacters, 2);
    EXPECT_FALSE(made.notes.empty());
    EXPECT_TRUE(check_document(files_, name).empty());
    const Outline o = outline_of(name);
    // Seven headings were written, so nine records mean that at least two were added for the text
    // of Big.
    ASSERT_GE(o.records.size(), 9u);  // the big one goes on in records below it
    EXPECT_EQ(o.records[0].body.substr(0, 3), "Top");
    EXPECT_NE(o.records[0].body.find("Intro ? and ?."), std::string::npos);
}

TEST_F(OutlineExchange, RefusalsLeaveNothingBehind) {
    const struct {
        ImportFormat format;
        std::string source;
        std::string why;
    } cases[] = {
        {ImportFormat::Markdown, "just a paragraph\n\n- and a list\n", "no headings"},
        {ImportFormat::Opml, "<opml><body><outline text='a'></body>", "not well-formed"},
        {ImportFormat::Opml, "<opml><body/></opml>", "no OPML outline"},
    };
    for (const auto& c : cases) {
        const std::string name = dir_.path("refused");
        const ImportResult r = import_outline(files_, c.format, c.source, name, "x");
        EXPECT_FALSE(r.made);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        FileStatus status;
        // A stat that fails means that no data file was created under the refused name.
        EXPECT_NE(files_.stat(name + ".dat", status), 0);
    }
    // This source is a valid outline, so the name already in use is the only ground for refusal.
    const ImportResult taken =
        import_outline(files_, ImportFormat::Markdown, "# A\n", name_, "doc");
    EXPECT_FALSE(taken.made);
    EXPECT_NE(taken.error.find("exists already"), std::string::npos);
    EXPECT_TRUE(check_document(files_, name_).empty());  // the existing document untouched
}

}  // namespace
}  // namespace qn
