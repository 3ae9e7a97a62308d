/*
 * Runs the create dialog against scripted keys and real files, then looks at its result code, the
 * open slot, the message row and the disk. Keys are queued before create() is called; when the
 * script runs dry, ScriptExhausted breaks out of the dialog and leaves its last message on the
 * screen to be read. The store must be initialised before a test names or opens a slot, which
 * SetUp does.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "control/file_list.h"
#include "screen/message_line.h"
#include "store/record_store.h"
#include "support/editor_fixture.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

class CreateDocumentDialogTest : public ::testing::Test, public EditorFixture {
  protected:
    void SetUp() override { context.store().init_store(); }
    int create(int kind = CREATE_ASK_NAME) { return create_document_dialog(context, kind); }
    const DocumentSlot& slot() { return context.store().slot(OPEN_SLOT); }
};

TEST_F(CreateDocumentDialogTest, TypedNamesAreCutAtTheExtensionAndAtTwelveCharacters) {
    // The 16 letters typed in the second case keep their first 12; the third loses its leading
    // blanks and ends at the next blank.
    struct Case {
        const char* typed;
        const char* base;
    } cases[] = {
        {"report.txt", "report"},
        {"abcdefghijklmnop", "abcdefghijkl"},
        {"  spaced name", "spaced"},
    };
    context.listDirectory = "docs/";
    fs::create_directory("docs");
    for (const Case& c : cases) {
        keys.pushText(c.typed).pushCode(key::ENTER);
        ASSERT_EQ(create(), CREATE_OPENED) << c.typed;
        EXPECT_EQ(slot().baseName, std::string("docs/") + c.base);
        EXPECT_EQ(context.documentName, slot().baseName);
        EXPECT_TRUE(slot().isOpen());
        // The cases share OPEN_SLOT, so it is closed before the next name is tried and before the
        // files are checked on disk.
        context.store().close_document(OPEN_SLOT);
        EXPECT_TRUE(document_problems(files, slot().baseName).empty()) << c.typed;
    }
    EXPECT_FALSE(fs::exists("docs/report.txt.dat"));
}

TEST_F(CreateDocumentDialogTest, AnExistingDocumentIsOpenedOnlyWhenTheUserSaysYes) {
    ASSERT_TRUE(create_document_files(files, "notes"));
    const auto before = fs::file_size("notes.idx");

    // The answer n does not end the dialog; Esc does. Were Esc left unread, the next create()
    // would meet it ahead of the name and return instead of throwing.
    keys.pushText("notes").pushCode(key::ENTER).pushChar('n').pushCode(key::ESC);
    EXPECT_EQ(create(), CREATE_NOTHING);
    EXPECT_FALSE(slot().isOpen());

    keys.pushText("notes").pushCode(key::ENTER);
    EXPECT_THROW(create(), ScriptExhausted);
    EXPECT_EQ(row(2, 2, 79),
              messageLineText(" File already exists, do you want it opened [Y]es or [N]o? ",
                              MESSAGE_YES_NO));

    keys.pushText("notes").pushCode(key::ENTER).pushChar('y');
    EXPECT_EQ(create(), CREATE_OPENED);
    EXPECT_TRUE(slot().isOpen());
    EXPECT_EQ(fs::file_size("notes.idx"), before);
}

TEST_F(CreateDocumentDialogTest, ExportKindNeverOpensAnExistingDocument) {
    ASSERT_TRUE(create_document_files(files, "taken"));
    keys.pushText("taken").pushCode(key::ENTER);
    EXPECT_THROW(create(CREATE_FOR_EXPORT), ScriptExhausted);
    EXPECT_EQ(row(2, 2, 79),
              messageLineText(" File already exists!   Press [Enter].", MESSAGE_ENTER));

    keys.pushText("taken").pushCode(key::ENTER).pushCode(key::ENTER);
    // Enter on the message brings the name prompt back within the same call, so this second name
    // answers it.
    keys.pushText("fresh").pushCode(key::ENTER);
    EXPECT_EQ(create(CREATE_FOR_EXPORT), CREATE_EXPORTED);
    EXPECT_TRUE(fs::exists("fresh.dat"));
}

TEST_F(CreateDocumentDialogTest, NamesThatWouldLeaveTheListDirectoryAreRefused) {
    for (const char* typed : {"a/b", "...", "   "}) {
        keys.pushText(typed).pushCode(key::ENTER);
        EXPECT_THROW(create(), ScriptExhausted) << typed;
        EXPECT_EQ(row(2, 2, 79),
                  messageLineText(" Could not create file!   Press [Enter].", MESSAGE_ENTER));
    }
    EXPECT_FALSE(fs::exists("a"));
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(CreateDocumentDialogTest, KindZeroFirstTriesTheNameAlreadyInTheSlot) {
    context.store().set_base_name(OPEN_SLOT, "prepared");
    // No key is scripted, so a prompt for a name would throw here.
    EXPECT_EQ(create(CREATE_USE_OPEN_NAME), CREATE_OPENED);
    EXPECT_EQ(keys.keysLeft(), 0u);
    EXPECT_TRUE(fs::exists("prepared.idx"));
}

}  // namespace
}  // namespace qn
