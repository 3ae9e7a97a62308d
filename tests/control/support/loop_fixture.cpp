/*
 * Builds the document the command-loop tests edit, feeds the loop scripted keys and reads back
 * what it left. The constructor creates the document through the context's own store, so the
 * helpers and the loop share one open slot. Each key read passes through the recording backend,
 * which stores the screen shown at that moment for frame to return later.
 */
#include "support/loop_fixture.h"

#include "store/document_check.h"
#include "store/record_store.h"
#include "text/view_state.h"

namespace qn::test {

// Record 12 gives the digits 12 followed by the bytes 3 and 4.
std::string child_entry(RecordNumber child) {
    return std::to_string(child.value) + "\x03\x04";
}
std::string xref_entry(RecordNumber target) {
    return std::to_string(target.value) + "\x06";
}
std::string program_entry(std::string_view command) {
    return "\x09" + std::string(command) + "\x06";
}
std::string record_text(std::string_view linkList, std::string_view body) {
    return std::string(linkList) + "\x08" + std::string(body);
}

void RecordingBackend::present(const CellGrid& grid, const CursorView& cursor) {
    last_ = {grid, cursor};
    keys_.present(grid, cursor);
}

KeyEvent RecordingBackend::waitKey() {
    if (beforeKey) beforeKey(static_cast<int>(frames_.size()));
    // Stored before the key is taken, so a script that runs out still leaves the screen it ended
    // on.
    frames_.push_back(last_);
    if (typedAhead_ > 0) --typedAhead_;
    return keys_.waitKey();
}

LoopFixture::LoopFixture() {
    block.setStatus(QUIT_STATUS);
    block.setScreenMode(FULL_SCREEN);
    block.setStatusLineShown(1);
    context = std::make_unique<EditorContext>(console, block, printer, faults);
    RecordStore& store = context->store();
    store.init_store();
    store.set_base_name(OPEN_SLOT, DOCUMENT);
    RecordBuffer& root = context->record();
    EXPECT_EQ(store.create_document(OPEN_SLOT, root), 0);
    context->documentName = DOCUMENT;
    context->view().documentName = DOCUMENT;
}

LoopFixture::~LoopFixture() = default;

RecordNumber LoopFixture::add_record(RecordNumber parent) {
    RecordStore& store = context->store();
    auto buffer = std::make_unique<RecordBuffer>();
    EXPECT_EQ(store.load_record(OPEN_SLOT, parent, *buffer), 0);
    // Counted from 1 for each parent: its first child asks for place 1, the next for 2. Deleting a
    // record does not lower the count.
    store.set_wanted_child_ordinal(++childCount[parent.value]);
    return store.new_child_record(OPEN_SLOT, *buffer);
}

void LoopFixture::set_text(RecordNumber number, std::string_view text) {
    RecordStore& store = context->store();
    auto buffer = std::make_unique<RecordBuffer>();
    // A failed load returns here, so an unfilled buffer is never saved.
    ASSERT_EQ(store.load_record(OPEN_SLOT, number, *buffer), 0);
    buffer->setText(text);
    EXPECT_EQ(store.save_record(OPEN_SLOT, *buffer), 0);
}

std::string LoopFixture::text_of(RecordNumber number) {
    auto buffer = std::make_unique<RecordBuffer>();
    if (context->store().load_record(OPEN_SLOT, number, *buffer) != 0) return "<absent>";
    return std::string(buffer->textView());
}

void LoopFixture::delete_record(RecordNumber number) {
    RecordStore& store = context->store();
    auto buffer = std::make_unique<RecordBuffer>();
    buffer->number = number;
    // Looked up before the deletion, because the map item is then removed by its position.
    const MapPosition at = store.find_map_position(OPEN_SLOT, number, MAP_SELF);
    EXPECT_TRUE(store.delete_record(OPEN_SLOT, *buffer));
    store.remove_map_items(OPEN_SLOT, at, 1);
    store.compact_index(1);
}

void LoopFixture::expect_sound() {
    EXPECT_THAT(check_document(files, DOCUMENT), ::testing::IsEmpty());
}

LoopResult LoopFixture::run_loop(LoopStartMode startMode) {
    try {
        return run_command_loop(*context, startMode, kept);
    } catch (const ScriptExhausted&) {
        ADD_FAILURE() << "the loop was still waiting for a key";
        return static_cast<LoopResult>(-99);
    }
}

const Frame& LoopFixture::frame(int k) const {
    const auto& frames = backend.framesAtKeys();
    const int n = static_cast<int>(frames.size());
    // With 5 frames, -1 becomes 4 and -2 becomes 3, while -6 becomes -1 and is reported below.
    const int at = k < 0 ? n + k : k;
    if (at < 0 || at >= n) {
        ADD_FAILURE() << "no frame " << k << " of " << n;
        // Static because the caller gets a reference that must outlive this call.
        static const Frame none{};
        return none;
    }
    return frames[static_cast<std::size_t>(at)];
}

std::string LoopFixture::window_row(const Frame& f, int row) {
    return f.grid.rowText(row + FULL_WINDOW_OFFSET, 3, 78);
}

}  // namespace qn::test
