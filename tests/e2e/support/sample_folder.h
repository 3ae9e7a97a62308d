// What the tests through the real programs share: a folder of the test's own holding the demo's
// sample document "guide", the editor opened on it from qnstart's file list, EXIT, and what
// qndoc says of the files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "pty_session.h"
#include "tests/support/temp_dir.h"

namespace qn::e2e {

// A test in a temporary folder, removed with its files afterwards, that holds the sample.
class SampleFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(make_sample()); }

    // The sample made afresh over any earlier one, as qn_demo_maker writes it.
    void make_sample();
    // qnstart QN in the folder: its file list shows the sample first.
    SessionOptions qnstart() const;
    // qndoc check NAME and the layout's own reader (tests/store/crosscheck/verify_document.py,
    // where python3 is found): empty when the document is sound and keeps the layout as our
    // programs must write it, else what they printed.
    std::string problems(const std::string& name = "guide") const;
    // qndoc check NAME alone.
    std::string checker_problems(const std::string& name = "guide") const;
    // The layout's reader alone; `foreign`: a document first written elsewhere, which may have
    // made the choices the layout leaves otherwise (its data file's length, its texts' spelling).
    std::string layout_problems(const std::string& name, bool foreign) const;
    // qndoc dump NAME: the document's records as JSON.
    std::string dump(const std::string& name = "guide") const;

  private:
    test::TempDir folder_;

  protected:
    const std::filesystem::path dir{folder_.path()};
};

// From qnstart's file list with the sample first: Enter, and the sample's root is shown.
void open_guide(PtySession& s);
// The cursor on window row 1 (screen row 3) at `column`, waited for.
bool cursor_at(PtySession& s, int column);
// On a root whose body starts with `firstWord`: Alt+M at the body's start makes a child link,
// `afterMade` runs (to look at the files), the link is followed, `typed` is written in the child
// and Shift+Left comes back to the root with the cursor on the new glyph, which saves the child.
void make_child_and_write_in(PtySession& s, const std::string& firstWord, const std::string& typed,
                             const std::function<void()>& afterMade);

// EXIT from the FILE menu and the closing page left with Enter: both programs end with status 0
// and the terminal is given back as it was.
void leave(PtySession& s);

}  // namespace qn::e2e
