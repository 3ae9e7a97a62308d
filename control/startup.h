// The editor's start-up and shut-down around the document driver, fresh or resumed: what the
// launcher's mode byte and word mean, which ColourMode the run uses, what the hand-off block
// is given at start and what is written back at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn {

struct EditorContext;

// What start-up needs from the process beyond the arguments, so that tests can set it.
struct StartEnvironment {
    std::string currentDirectory;  // the working directory at a fresh start
    bool noColor = false;          // NO_COLOR is set: black and white without a colour file
};

// The environment of this process.
StartEnvironment process_start_environment();

// START_FRESH or START_RESUME when `argument` is exactly that one byte, else nothing.
std::optional<std::uint8_t> parse_start_mode(std::string_view argument);

// The drive and directory commands a fresh start with the start word writes into the block.
// Linux has no drives, so the drive is always "C:"; the directory is the working directory
// without its leading '/', cut to the field.
std::string drive_command_text();
std::string directory_command_text(std::string_view currentDirectory);

// One run of the editor after the block has been reached: start-up in its order, an information
// page or the document driver, and the end of the run. `word` is argument 3 of a fresh start.
// A mode that is neither START_FRESH nor START_RESUME only sets `status` to QUIT_STATUS.
void run_editor(EditorContext& context, std::uint8_t startMode,
                std::optional<std::string_view> word, const StartEnvironment& environment);

}  // namespace qn
