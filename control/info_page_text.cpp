// The wording of the information pages and the welcome page. Each array is one screen, one
// string per row from row 1; the drawings use the box characters of code page 437, written here
// as their Unicode counterparts so that the source shows them as they appear.
#include "control/info_pages.h"

namespace qn {

namespace {

// Holds the fixed wording of the information and welcome screens and hands it out by page set;
// nothing here draws or reads a key. The rows sit in constant arrays private to this file. The
// page arrays are gathered in reading order into one table per set; info_page_texts returns that
// table, and info_closing_text the text that belongs to the same set. The welcome text stands
// outside the sets and has two functions of its own. There is no changing state, so the functions
// can be called in any order. A row's place is its index, so adding or dropping a string moves
// every row below it.
constexpr std::string_view DESC_1[] = {
    "",
    "                           QUILLNEST  -  WHAT IT IS",
    "",
    "  Quillnest is a full-screen text editor for an 80 by 25 character screen.",
    "  You type, wrap and change text as in an ordinary word processor, but a",
    "  document is not one long text: it is a tree of records.",
    "",
    "  A record holds up to 15000 characters of text, about four typed pages.",
    "  Inside its text you plant links, and each link shows as one character:",
    "",
    "     ☺  a child link leads to a record one level below; it is made",
    "        together with that record.",
    "     ▬  a cross-reference link leads to any other record of the document.",
    "     ►  a program link holds a command line that runs when you follow it.",
    "",
    "  Why a tree?  Most writing has a shape: a book holds chapters, a plan holds",
    "  steps, a subject holds its details.  In Quillnest every part of the shape",
    "  is a record of its own, reached from its parent through a link.  You see",
    "  one record at a time, short and to the point, and go down into the details",
    "  only when you want them.  Moving, copying, printing or deleting a branch",
    "  takes every record below it along.",
    "",
    "  A document is a pair of files: NAME.dat holds the records, NAME.idx their",
    "  index.",
};
// The connecting lines start exactly under the links: in the root box the two ☺ stand in columns
// 33 and 45, and so do the two ┬ in the border below them; in PLANS it is columns 18 and 28.
// Changing a word before a link means moving its whole line. Count cells, not bytes: in UTF-8 each
// box character and link sign takes three bytes, so the top border of the root box fills 49 cells
// but its string_view has a size of 99.
constexpr std::string_view DESC_2[] = {
    "",
    "                      A DOCUMENT IS A TREE OF RECORDS",
    "",
    "                        ┌───────────────────────┐",
    "                        │ ROOT RECORD: Garden   │",
    "                        │ Plans ☺     Notes ☺   │",
    "                        └───────┬───────────┬───┘",
    "                   ┌────────────┘           └────────────┐",
    "        ┌──────────┴──────────┐               ┌──────────┴──────────┐",
    "        │ PLANS               │               │ NOTES               │",
    "        │ Spring ☺  Autumn ☺  │               │ Seed list: see ▬    │",
    "        └────────┬─────────┬──┘               └─────────────────────┘",
    "           ┌─────┘         └─────┐",
    "  ┌────────┴────────┐   ┌────────┴────────┐",
    "  │ SPRING          │   │ AUTUMN          │",
    "  │ Sow the beans.  │   │ Order bulbs ►   │",
    "  └─────────────────┘   └─────────────────┘",
    "",
    "  Each box is a record.  The root record at the top is where every document",
    "  starts.  Each ☺ is a child link: the line from it runs to the record it",
    "  leads to, one level below.  The ▬ in NOTES is a cross-reference: it leads",
    "  to another record of the tree (here PLANS) without making it a child.",
    "  The ► in AUTUMN is a program link that runs a command for you.",
    "  Following links down and back up, you walk a path through the tree.",
};
constexpr std::string_view DESC_3[] = {
    "",
    "                          THE EDITING SCREEN",
    "",
    "  ╔══════════════════════════════════════════════════════════════════════════╗",
    "  ║ File: GARDEN            QUILLNEST           Level:1       Path Length:1  ║",
    "  ║ 2:23                                                     [Esc]-To Menu   ║",
    "  ╟──────────────────────────────────────────────────────────────────────────╢",
    "  ║                                                                          ║",
    "  ║ PLANS                                                                    ║",
    "  ║ What to sow in spring ☺ and what to do in autumn ☺.                      ║",
    "  ║ The seed list is kept with the notes ▬.                                  ║",
    "  ║ Send the bulb order with the mail program ►.                             ║",
    "  ║                                                                          ║",
    "  ╚══════════════════════════════════════════════════════════════════════════╝",
    "",
    "  The top two lines are the status lines: the document's name, the level of",
    "  the record in the tree (ROOT for the root record), the length of the path",
    "  you walked to reach it, and the cursor's line and position.  Below them",
    "  the record's text fills the screen.  Here it holds two child links (☺),",
    "  a cross-reference link (▬) and a program link (►).  Put the cursor on a",
    "  link and press [Shift+Right] to follow it; [Shift+Left] brings you back",
    "  with the cursor on the same link.  [Esc] opens the menu.",
};
// Two columns read side by side: labels from column 3, text from column 14. Labels such as
// "Letters" and "and essays" run on down the left column, so a row has to be read as two halves.
// "and essays" has 10 letters and leaves a single space before the text; a longer label would push
// the text of the whole page to the right.
constexpr std::string_view DESC_4[] = {
    "",
    "                          WHAT QUILLNEST IS FOR",
    "",
    "  Notes      Jot down ideas as they come, one record each, and hang related",
    "             notes below them.  Nothing gets lost in one endless file.",
    "",
    "  Outlines   The tree is an outline: headings in the upper records, the",
    "             points and then the full text in the records below.",
    "",
    "  Letters    Keep a record for each letter or essay, with its drafts, its",
    "  and essays sources and its replies as child records.",
    "",
    "  Books      One record per chapter, sections below them, research notes",
    "             and cross-references beside the text they belong to.",
    "",
    "  Manuals    Readers go down only as far as they need: an overview at the",
    "             top, step-by-step instructions and details further down.",
    "",
    "  Programs   Program links turn records into menus for the programs and",
    "  on disk    scripts on your disk: describe each one in a record and run",
    "             it from there with [Shift+Right].",
};
// The two paths are introduced here without their keys. COMMAND_2 names them, [F1] and [F2], and
// its steps for a cross-reference link build on this idea, so the two pages have to change
// together.
constexpr std::string_view DESC_5[] = {
    "",
    "                       WHAT THE TREE GIVES THE WRITER",
    "",
    "  Records as menus.  A record whose lines each end in a child link reads",
    "  like a menu: pick a line, follow its link, and you are in that part of",
    "  the document.  Going back brings you to the same line.",
    "",
    "  A condensed summary.  Write a short summary in each upper record and the",
    "  details below it.  Reading only the upper levels gives the whole",
    "  document in brief; a print-out can be limited to the levels you want.",
    "",
    "  Cross-references.  A cross-reference link joins two places of the",
    "  document that the tree keeps apart, so a remark can point to the record",
    "  that explains it.",
    "",
    "  Two paths.  Quillnest remembers two paths through the tree at once, so",
    "  you can work in one place and look things up in another, and switch",
    "  between them with a single key.",
    "",
    "  Branches.  A link and everything below it can be picked, moved, copied,",
    "  exported to a document of its own or deleted in one step.",
};
// Laid out in two columns like DESC_4, but with the text from column 24. A label may run over two
// rows ("Spelling checker", "and corrector") while the text beside it runs on by itself, so
// inserting a row in one half means filling the other half of that row too.
constexpr std::string_view DESC_6[] = {
    "",
    "                            FURTHER FEATURES",
    "",
    "  Spelling checker     SPELL CHECK goes through a record word by word",
    "  and corrector        with the system's dictionary and your own words;",
    "                       SPELL CORRECT offers words for the one at the cursor.",
    "  Find and replace     Look for a word or replace it in the current record",
    "                       or in a whole branch of the tree.",
    "  ASCII export and     Write a record out as a plain text file, or bring a",
    "  import               plain text file into a record.",
    "  Program links        Run a command line from inside a document; the",
    "                       editor comes back to the same record and link.",
    "  The map              Shows the current record with its parent and its",
    "                       children in boxes.",
    "  Text blocks          Pick up a block of text and put it in elsewhere,",
    "                       also in another record or document.",
    "  Print-outs           Print a branch with every record labelled by its",
    "                       place in the tree (2-5-7), with a cover page.",
    "",
    "  Type  qnstart command  to learn the keys.",
};
// The quick keys are the first letters of the headings except for TREE, which has R because TEXT
// already uses T. DEMO_3 repeats the list and has to agree with it. The last paragraph is needed
// because many terminals send the same code for [Ctrl+M] as for Enter (13), and for [Ctrl+H] as
// for Backspace (8). [Alt+H] is the way round this for HELP; is_menu_key in the file list accepts
// it beside Esc and the Ctrl keys.
constexpr std::string_view COMMAND_1[] = {
    "",
    "                          LINKS, KEYS AND THE MENU",
    "",
    "  The three kinds of link:",
    "     ☺  CHILD LINK             leads to a record one level below",
    "     ▬  CROSS-REFERENCE LINK   leads to any other record of the document",
    "     ►  PROGRAM LINK           runs the command line it holds",
    "",
    "  Key names are written in square brackets: [Enter] is the Enter key,",
    "  [Esc] the Escape key.  [Alt+M] means: hold Alt down and press M.",
    "  [Shift+Right] means: hold Shift down and press the right arrow key.",
    "",
    "  The ring menu.  [Esc] opens it; its headings FILE, MODE, SEARCH, NAVIGATE,",
    "  TEXT, HELP and TREE stand on the top line.  [Left] and [Right] go round the",
    "  headings, [Up] and [Down] move in the pull-down, [Enter] carries out the",
    "  item and its highlighted letter picks it at once.  [Esc] closes the menu.",
    "",
    "  Quick keys open the menu at a heading:",
    "     [Ctrl+F] FILE    [Ctrl+M] MODE    [Ctrl+S] SEARCH    [Ctrl+N] NAVIGATE",
    "     [Ctrl+T] TEXT    [Ctrl+H] HELP    [Ctrl+R] TREE",
    "",
    "  Where the terminal cannot tell [Ctrl+M] from [Enter] or [Ctrl+H] from",
    "  [Backspace], those two act as Enter and Backspace: reach MODE with [Esc]",
    "  and the arrows, and HELP with [Alt+H].",
};
// The order of the steps under [Alt+X] matters. The new link leads to where the other path ends,
// and [F2] makes that path the same as the current one, so [F2] has to be pressed while the target
// record is on the screen. Pressed only after coming back, it would set the other path to the
// record that is to hold the link.
constexpr std::string_view COMMAND_2[] = {
    "",
    "                        MOVING AROUND AND MAKING LINKS",
    "",
    "  [Shift+Right]  follow the link under the cursor: down to a child record,",
    "                 across to a cross-reference, or run a program link",
    "  [Shift+Left]   back up the path, with the cursor on the link you took",
    "  [Shift+Down]   move the cursor to the next link of the record",
    "  [Shift+Up]     move the cursor to the previous link of the record",
    "  [F1]           switch to the other path",
    "  [F2]           make the other path the same as the current one",
    "",
    "  Making links:",
    "  [Alt+M]        puts a child link ☺ at the cursor and makes the new record",
    "                 it leads to.",
    "  [Alt+X]        puts a cross-reference link ▬ at the cursor.  It leads to",
    "                 the record where the other path ends: go to that record,",
    "                 press [F2], come back and press [Alt+X].",
    "  Program links  ADD PROGRAM in the TREE menu puts a program link ► at the",
    "                 cursor.  Put the cursor on it, press [Alt+I], type the",
    "                 command line it is to run and press [Enter].  Commands",
    "                 separated by ; run one after the other.",
};
// What is said here about the file list follows show_file_list: Enter takes the highlighted name,
// and Esc opens the menu with CREATE, except when the list is shown for an import, where Esc
// leaves at once. Both files are named because the list refuses to open a document whose .idx file
// is missing.
constexpr std::string_view DEMO_1[] = {
    "",
    "                     A FIRST SESSION  -  1: A NEW DOCUMENT",
    "",
    "  Start the editor by typing",
    "",
    "        qnstart qn",
    "",
    "  Quillnest shows the file list: the documents of the current directory.",
    "  Move the highlight with the arrow keys and press [Enter] to open one.",
    "",
    "  To make a first document, press [Esc] to open the menu, choose CREATE",
    "  under FILE and press [Enter].  Type a name such as  garden  and press",
    "  [Enter] again.  Quillnest makes the files garden.dat and garden.idx and",
    "  shows the root record of the new document, still empty.",
    "",
    "  Type a few lines, as in any word processor.  Lines wrap by themselves;",
    "  [Enter] ends a paragraph.  The record is saved when you leave it.",
};
// Carries on from the end of DEMO_1, where the reader stands in the root record of a new document.
// That is why the first child record shows Level:1; begun from a deeper record, the number would
// be higher.
constexpr std::string_view DEMO_2[] = {
    "",
    "                    A FIRST SESSION  -  2: LINKS AND RECORDS",
    "",
    "  Type a word, for example  Plans , and press [Alt+M].  A smiling face ☺",
    "  appears at the cursor: a child link, and with it a new, empty record one",
    "  level below.",
    "",
    "  Put the cursor on the ☺ and press [Shift+Right]: you are in the new",
    "  record.  The status line now shows Level:1.  Type its text.",
    "",
    "  Press [Shift+Left] to go back up.  The cursor stands on the link you",
    "  followed, ready to follow it again.",
    "",
    "  Make a second child link the same way, then step between the records",
    "  with [Shift+Right] and [Shift+Left].  [Shift+Down] and [Shift+Up] take",
    "  the cursor from one link of a record to the next.",
};
// The headings and quick keys repeat those of COMMAND_1, so a renamed heading or a changed key has
// to be put right on both pages. [F8] also works in the file list, where toggle_colours changes
// nothing on a monochrome adapter.
constexpr std::string_view DEMO_3[] = {
    "",
    "                   A FIRST SESSION  -  3: THE MENU AND THE SCREEN",
    "",
    "  Press [Esc]: the ring menu opens on the top line.  Go along the headings",
    "  with [Left] and [Right], down a pull-down with [Down], and press [Enter]",
    "  on an item to carry it out.  Each item has a short help text beside it.",
    "  [Esc] closes the menu.",
    "",
    "  The quick keys open the menu at a heading directly: [Ctrl+F] FILE,",
    "  [Ctrl+M] MODE, [Ctrl+S] SEARCH, [Ctrl+N] NAVIGATE, [Ctrl+T] TEXT,",
    "  [Ctrl+H] HELP and [Ctrl+R] TREE.",
    "",
    "  [F4] switches between the full screen and a half screen that also shows",
    "  the start of the two records above you on the path.",
    "",
    "  [F8] switches between colour and black and white; Quillnest keeps your",
    "  choice for the next start.",
};
// Sums up the three pages before it in their order: steps 1 to 3 come from DEMO_1, 4 to 7 from
// DEMO_2, 8 and 9 from DEMO_3. Only step 10, leaving the editor, is new here. A changed key or
// menu item on those pages has to be changed here too.
constexpr std::string_view DEMO_4[] = {
    "",
    "                    A FIRST SESSION  -  4: THE STEPS IN SHORT",
    "",
    "   1.  Type  qnstart qn  to start the editor.",
    "   2.  [Esc], FILE, CREATE: give the document a name.",
    "   3.  Type the text of the root record.",
    "   4.  [Alt+M] makes a child link ☺ and its record.",
    "   5.  [Shift+Right] on the link goes down into that record.",
    "   6.  [Shift+Left] comes back up.",
    "   7.  [Shift+Down] and [Shift+Up] go from link to link.",
    "   8.  [Esc] or a [Ctrl] quick key opens the ring menu.",
    "   9.  [F4] toggles the half screen, [F8] the colours.",
    "  10.  [Esc], FILE, EXIT leaves Quillnest.",
};
// Two strings stand on each source line, so source lines are not screen rows: these four lines
// make eight rows, with text on rows 4, 6 and 8. Mind the commas: without one, C++ joins
// neighbouring literals into a single string, and the rows below move up with no error.
constexpr std::string_view DESC_CLOSING[] = {
    "", "",
    "", "  That was the description of Quillnest.",
    "", "  To learn the links and the keys, type:",
    "", "        qnstart command",
};
// The closing texts form a chain that leads the reader on: desc names command, command names demo,
// and demo names qn, the editor itself. A new page set has to be linked in here, or readers who
// follow the chain will pass it by.
constexpr std::string_view COMMAND_CLOSING[] = {
    "",
    "",
    "",
    "  Keep these keys at hand while you work: they are all you need to move",
    "  through a document and to make its links.",
    "",
    "  For a first session step by step, type:",
    "",
    "        qnstart demo",
};
// Written in pairs like DESC_CLOSING, so the command to type is again on row 8. It is the end of
// the chain and therefore names the editor, not another page set.
constexpr std::string_view DEMO_CLOSING[] = {
    "", "",
    "", "  You are ready for a first session.",
    "", "  To start the editor, type:",
    "", "        qnstart qn",
};
// The three entries start on rows 5, 9 and 13, four rows apart: two of text and two empty. The
// words after qnstart are the same as in the closing texts and have to stay so.
constexpr std::string_view WELCOME[] = {
    "",
    "                              WELCOME TO QUILLNEST",
    "",
    "",
    "  DESC     describes Quillnest: what it is and what a document looks like.",
    "           Type:  qnstart desc",
    "",
    "",
    "  COMMAND  sums up the links, the ring menu and the keys that move you around.",
    "           Type:  qnstart command",
    "",
    "",
    "  DEMO     walks you through a first session, step by step.",
    "           Type:  qnstart demo",
};
// Unlike the other texts this one has no empty rows at the top, so any space above it has to come
// from the code that places it. It names the page sets in the order in which the closing texts
// lead through them.
constexpr std::string_view WELCOME_SECOND_HALF[] = {
    "  Before you start the editor, read the description (qnstart desc), the",
    "  command summary (qnstart command) and the introduction (qnstart demo).",
    "  Then type  qnstart qn  and begin to write.",
};

// The order here decides the order of the pages: index 0 is DESC_1. A new page has to be added to
// its table as well as written above, and the table's size then follows by itself. The pages
// differ in length, from 24 rows in DESC_1 to 20 in DESC_6, so code that walks through them has to
// go by each page's own length.
constexpr PageText DESC_PAGES[] = {DESC_1, DESC_2, DESC_3, DESC_4, DESC_5, DESC_6};
constexpr PageText COMMAND_PAGES[] = {COMMAND_1, COMMAND_2};
// The titles of these pages carry the numbers 1 to 4 as plain text, so moving or inserting a page
// means renumbering the titles by hand.
constexpr PageText DEMO_PAGES[] = {DEMO_1, DEMO_2, DEMO_3, DEMO_4};

}  // namespace

// The returned span refers to one of the constant tables above, which last as long as the program
// runs; the caller may keep it and has nothing to free.
std::span<const PageText> info_page_texts(InfoPageSet set) {
    // There is no default case on purpose of the check it allows: compilers that warn about
    // unhandled enumerators can then point here when a set is added to InfoPageSet.
    switch (set) {
        case InfoPageSet::Desc:
            return DESC_PAGES;
        case InfoPageSet::Command:
            return COMMAND_PAGES;
        // Demo leaves the switch and is answered by the return below it, so that every path
        // returns a value. A value outside the enumeration would get the demo pages too.
        case InfoPageSet::Demo:
            break;
    }
    return DEMO_PAGES;
}

// Chooses by the same cases as info_page_texts, down to Demo as the fallback. The two have to stay
// in step; otherwise the pages of one set would be followed by the closing words of another.
PageText info_closing_text(InfoPageSet set) {
    switch (set) {
        case InfoPageSet::Desc:
            return DESC_CLOSING;
        case InfoPageSet::Command:
            return COMMAND_CLOSING;
        case InfoPageSet::Demo:
            break;
    }
    return DEMO_CLOSING;
}

PageText welcome_text() {
    return WELCOME;
}

// Kept apart from welcome_text so that the caller can place the two pieces separately; together
// they have 17 rows, 14 and 3.
PageText welcome_second_half_text() {
    return WELCOME_SECOND_HALF;
}

}  // namespace qn
