/*
 * Decides from the start mode and the word what a run does: resume after a program link, start
 * afresh, show information pages or show the welcome page. The first two prepare the hand-off
 * block and the context, then run the document driver; the page runs return before the user file
 * or the colour setting is touched. The block's status has two uses, carrying a colour mode in and
 * telling the caller how the run ended, so its order of reads and writes matters.
 */
#include "control/startup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "control/document_driver.h"
#include "control/editor_context.h"
#include "control/info_pages.h"
#include "control/settings.h"
#include "screen/console.h"
#include "state/handoff_block.h"
#include "state/picked_link_fields.h"
#include "store/record_store.h"

namespace qn {

namespace {

constexpr std::string_view START_WORD = "QN";

bool valid_colour_mode(int mode) {
    return mode == MODE_COLOUR || mode == MODE_MONOCHROME || mode == MODE_BLACK_WHITE;
}

// What this run does after the block is filled in.
enum class Next { Driver, Page, Welcome };

}  // namespace

StartEnvironment process_start_environment() {
    StartEnvironment env;
    std::error_code ec;
    // With the error code form a failure does not throw; the directory is then empty.
    env.currentDirectory = std::filesystem::current_path(ec).string();
    const char* noColor = std::getenv("NO_COLOR");
    // A variable that is set but empty does not count.
    env.noColor = noColor != nullptr && *noColor != '\0';
    return env;
}

std::optional<std::uint8_t> parse_start_mode(std::string_view argument) {
    // Exactly one byte is accepted, so an empty or longer argument gives nothing.
    if (argument.size() != 1) return std::nullopt;
    const auto mode = static_cast<std::uint8_t>(argument[0]);
    if (mode != START_FRESH && mode != START_RESUME) return std::nullopt;
    return mode;
}

std::string drive_command_text() {
    return "/C C:";
}

std::string directory_command_text(std::string_view currentDirectory) {
    std::string_view dir = currentDirectory;
    while (!dir.empty() && dir.front() == '/') dir.remove_prefix(1);
    // The prefix already ends in a slash, hence the stripping above: "/srv/docs" gives "/C
    // CD/srv/docs", and "/" gives just "/C CD/". Text too long for the field is cut to one less
    // than its width.
    std::string text = "/C CD/" + std::string(dir);
    text.resize(std::min(text.size(), handoff::DIRECTORY_COMMAND_WIDTH - 1));
    return text;
}

namespace {

// A run after a program link: the document, its list directory and the pick as the block holds
// them. Returns the colour mode the block carried.
int resume_from_block(EditorContext& context) {
    HandoffBlock& block = context.block();
    context.documentName = block.documentName();
    const std::size_t cut = context.documentName.rfind('/');
    // The slash is kept: "docs/notes" gives "docs/". A name without one leaves the directory
    // empty, as run_editor cleared it.
    if (cut != std::string::npos) context.listDirectory = context.documentName.substr(0, cut + 1);
    context.pickedLink() = read_picked_link(block);
    context.resumed = true;
    // The status must be read before run_editor overwrites it with QUIT_STATUS. A value that is no
    // colour mode falls back to colour.
    return valid_colour_mode(block.status()) ? block.status() : MODE_COLOUR;
}

// The first start of the editor by QN: the block filled in afresh. Returns the colour mode of
// the setting file, else black and white when NO_COLOR asks for it (Linux reports no monochrome
// adapter), else colour.
int start_fresh(EditorContext& context, const StartEnvironment& environment) {
    HandoffBlock& block = context.block();
    block.setCurrentLevel(0);
    const std::optional<int> setting = read_colour_setting(context.files());
    block.setDriveCommand(drive_command_text());
    block.setDirectoryCommand(directory_command_text(environment.currentDirectory));
    block.setStatusLineShown(1);
    block.setOtherPathShown(0);
    block.setScreenMode(2);
    block.setDocumentName("");
    context.documentName.clear();
    // A valid setting wins over NO_COLOR; a byte that is no known mode is treated like a missing
    // file.
    if (setting && valid_colour_mode(*setting)) return *setting;
    return environment.noColor ? MODE_BLACK_WHITE : MODE_COLOUR;
}

}  // namespace

void run_editor(EditorContext& context, std::uint8_t startMode,
                std::optional<std::string_view> word, const StartEnvironment& environment) {
    HandoffBlock& block = context.block();
    // An unknown mode ends the run before the store or the console is touched.
    if (startMode != START_FRESH && startMode != START_RESUME) {
        block.setStatus(QUIT_STATUS);
        return;
    }
    Console& con = context.console();
    context.store().init_store();
    con.showCursor(false);
    context.listDirectory.clear();
    context.findWord.clear();
    context.replacementWord.clear();
    check_word_lists(context.files());  // no command of the editor uses the answer yet

    Next next = Next::Welcome;
    std::optional<InfoPageSet> page;
    int driverMode = DRIVER_FILE_LIST;
    int colourMode = MODE_COLOUR;
    if (startMode == START_RESUME) {
        colourMode = resume_from_block(context);
        driverMode = DRIVER_RESUME;
        next = Next::Driver;
    } else if (word && same_word_ignoring_case(*word, START_WORD)) {
        colourMode = start_fresh(context, environment);
        next = Next::Driver;
    } else if (word && (page = info_page_set_for_word(*word))) {
        // The assignment inside the condition keeps the page set for use below; a word that names
        // none leaves the welcome page.
        next = Next::Page;
    }
    // Set only after resume_from_block has read the colour mode, and before any early return, so
    // quitting is the result unless the driver run changes it. A program link does so by writing
    // the colour mode here.
    block.setStatus(QUIT_STATUS);

    if (next == Next::Page) {
        show_info_pages(con, context.printer(), *page);
        return;
    }
    if (next == Next::Welcome) {
        show_welcome_page(con);
        return;
    }
    context.setColourMode(colourMode);
    ensure_user_file(context.files());
    con.setWindow(1, 1, SCREEN_ROWS, SCREEN_COLUMNS);
    con.setTextColour(con.pick(role::RECORD_TEXT));
    con.setBackground(con.textWindowBackground());
    run_document_driver(context, driverMode, context.resumed);
    // Written after the driver returns, so the mode in force at the end is the one kept.
    write_colour_setting(context.files(), context.colourMode());
    // No welcome page when the status was changed, as for a program link the launcher has yet to
    // run.
    if (block.status() == QUIT_STATUS) show_welcome_page(con);
}

}  // namespace qn
