// What the tests through the real programs share: a folder of the test's own holding the demo's
// sample document "guide", the editor opened on it from qnstart's file list, EXIT, and what
// qndoc says of the files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
    // qndoc check NAME: empty when the document is sound, else what qndoc printed.
    std::string problems(const std::string& name = "guide") const;
    // qndoc dump NAME: the document's records as JSON.
    std::string dump(const std::string& name = "guide") const;

  private:
    test::TempDir folder_;

  protected:
    const std::filesystem::path dir{folder_.path()};
};

// From qnstart's file list with the sample first: Enter, and the sample's root is shown.
void open_guide(PtySession& s);
// EXIT from the FILE menu and the closing page left with Enter: both programs end with status 0
// and the terminal is given back as it was.
void leave(PtySession& s);

}  // namespace qn::e2e
