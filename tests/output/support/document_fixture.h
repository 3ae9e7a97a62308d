// A document in memory whose records a test makes one by one, on a scripted console: for the
// commands that read a branch (the print-out, the map).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_file_system.h"
#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "store/record_store.h"

namespace qn::test {

// The screen as it stood each time a key was read.
struct FrameKeys : ScriptedBackend {
    KeyEvent waitKey() override {
        frames.push_back(lastGrid());
        return ScriptedBackend::waitKey();
    }
    std::vector<CellGrid> frames;
};

struct DocumentFixture : ::testing::Test {
    DocumentFixture();
    // A new last child of `parent` with the body; its entry goes into the parent's link list.
    RecordNumber add(RecordNumber parent, std::string_view body);
    // The record's text becomes its link list as it stands, then the body.
    void set_body(RecordNumber number, std::string_view body);
    std::string text_of(RecordNumber number);

    FrameKeys keys;
    Console console{keys};
    MemoryFileSystem files;
    RecordStore store{files};
    std::map<std::uint32_t, int> children;
};

}  // namespace qn::test
