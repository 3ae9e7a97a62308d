// The launcher's loop against a recording stand-in for its processes.
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <functional>
#include <sstream>

#include "launcher/launcher.h"

namespace qn {
namespace {

// Drives run_launcher with a RecordingProcesses in place of real child processes, after checking
// the two text helpers: splitting a command into pieces and showing control bytes as text. A
// scripted step plays one editor start by writing the hand-off block, which the launcher then
// reads to decide whether to run pieces and resume or to stop. The block is therefore shared by
// the launcher and the recorder, and the steps must be set before the launch. The tests compare
// the ordered call log, the two output streams and the returned status.
TEST(SplitProgramCommand, PiecesAsTheLauncherRunsThem) {
    struct Case {
        const char* command;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"DIR;PAUSE", {"DIR", "PAUSE"}},
        {"DIR;X", {"DIR", "X"}},  // a one-character last piece runs too
        {"X", {"X"}},
        {"DIR;", {"DIR"}},  // a final ";" adds no empty piece
        {"", {""}},         // an empty command runs the interpreter once
        {";", {""}},
        {"A;;B", {"A", "", "B"}},
        {";A", {"", "A"}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_program_command(c.command), c.pieces) << c.command;
}

// Controls are shown in caret form: the byte with bit 0x40 flipped, so 0x7f becomes "?" and prints
// as "^?". The start codes go through the same conversion, which is why a fresh start reads ^N and
// a resumed one ^O.
TEST(VisibleCommandLine, ShowsEveryControlAsText) {
    EXPECT_EQ(visible_command_line("qnmain", editor_arguments(START_FRESH, 5, "desc")),
              "qnmain ^N 5 desc");
    EXPECT_EQ(visible_command_line("qnmain", editor_arguments(START_RESUME, 12, std::nullopt)),
              "qnmain ^O 12");
    // No control of the word reaches the terminal either; other characters stand as typed.
    const std::pair<const char*, const char*> words[] = {
        {"\x1b[2J", "^[[2J"},           {"\2332J", "M-^[2J"},  // octal: \233 is the C1 CSI
        {"\302\2332J", "M-^[2J"},       {"\xc2\x85", "M-^E"},       {"\x7f", "^?"},
        {"caf\xc3\xa9", "caf\xc3\xa9"}, {"\xc2\xa0x", "\xc2\xa0x"}, {"end\xc2", "end\xc2"},
    };
    // A C1 control gets "M-" and is then shown as its low seven bits: 0x9B less 0x80 is 0x1B,
    // hence "M-^[". Its two-byte UTF-8 form gives the same single mark. U+00A0 lies just past the
    // C1 range and stays as typed, as does a lone lead byte at the end of the word.
    for (auto [word, shown] : words)
        EXPECT_EQ(visible_command_line("q", {word}), std::string("q ") + shown) << shown;
}

// Plays the editor by running one scripted step per start and records every call in order.
class RecordingProcesses : public LauncherProcesses {
  public:
    using EditorStep = std::function<SpawnResult(HandoffBlock&)>;

    explicit RecordingProcesses(HandoffBlock& block) : block_(block) {}

    // The call is logged before its outcome is chosen, so a start that fails still counts in the
    // log. With no step left it reports a successful run and leaves the block as it was.
    SpawnResult runEditor(const std::vector<std::string>& arguments) override {
        // The empty program name leaves a leading space, which substr(1) drops.
        log.push_back("editor " + visible_command_line("", arguments).substr(1));
        if (!editorStarts) return {false, ENOENT};
        if (steps.empty()) return {true};
        auto step = steps.front();
        // The step is copied out first because pop_front destroys the queued one.
        steps.pop_front();
        return step(block_);
    }
    // Runs nothing: the piece is logged as the shell would receive it, and a refused start carries
    // ENOENT as its error.
    SpawnResult runInterpreter(const std::string& piece) override {
        log.push_back("sh -c " + piece);
        return {interpreterStarts, interpreterStarts ? 0 : ENOENT};
    }
    bool restoreStartDirectory() override {
        log.push_back("back to start directory");
        return true;
    }
    std::string editorName() const override { return "qnmain"; }
    std::string interpreterName() const override { return "/bin/sh"; }

    std::deque<EditorStep> steps;
    std::vector<std::string> log;
    bool editorStarts = true;
    bool interpreterStarts = true;

  private:
    // Must be the same block that is passed to run_launcher, or the scripted steps would have no
    // effect on the loop.
    HandoffBlock& block_;
};

// The step keeps the bare pointer, so the command must live until the step has run; the callers
// pass string literals.
RecordingProcesses::EditorStep follows_program_link(const char* command) {
    return [command](HandoffBlock& b) {
        b.setStatus(0);  // the ColourMode
        b.setProgramCommand(command);
        return SpawnResult{true};
    };
}
RecordingProcesses::EditorStep quits() {
    return [](HandoffBlock& b) {
        b.setStatus(QUIT_STATUS);
        return SpawnResult{true};
    };
}

struct LauncherLoop : ::testing::Test {
    // nullptr: qnstart was typed without a word.
    int launch(const char* word) {
        LaunchRequest request;
        // No descriptor is opened here. The number 7 just has to turn up unchanged in the logged
        // editor arguments.
        request.blockDescriptor = 7;
        if (word) request.word = word;
        return run_launcher(request, block, processes, out, err);
    }
    // Declared before processes, which binds a reference to it.
    HandoffBlock block;
    RecordingProcesses processes{block};
    std::ostringstream out, err;
};

// The whole log is compared because the order matters: both pieces run before the return to the
// start directory, and that return comes before the resumed start. The second link, "X;", gives
// one piece, and neither resumed start carries the word "qn".
TEST_F(LauncherLoop, RunsThePiecesThenGoesHomeThenResumesWithoutTheWord) {
    processes.steps = {follows_program_link("DIR;PAUSE"), follows_program_link("X;"), quits()};
    EXPECT_EQ(launch("qn"), 0);
    const std::vector<std::string> expected = {
        "editor ^N 7 qn",          "sh -c DIR",   "sh -c PAUSE",
        "back to start directory", "editor ^O 7", "sh -c X",
        "back to start directory", "editor ^O 7",
    };
    EXPECT_EQ(processes.log, expected);
    EXPECT_EQ(out.str(), "qnmain ^N 7 qn\n") << "the command line is shown once, before the start";
    EXPECT_EQ(err.str(), "");
}

// The entry "sh -c " with its trailing space is one interpreter call with an empty piece, not a
// skipped call.
TEST_F(LauncherLoop, EmptyCommandRunsTheInterpreterOnceEmpty) {
    processes.steps = {follows_program_link(""), quits()};
    EXPECT_EQ(launch(nullptr), 0);
    const std::vector<std::string> expected = {"editor ^N 7", "sh -c ", "back to start directory",
                                               "editor ^O 7"};
    EXPECT_EQ(processes.log, expected);
}

TEST_F(LauncherLoop, StopsAtOnceOnQuitStatus) {
    processes.steps = {quits()};
    EXPECT_EQ(launch("desc"), 0);
    EXPECT_EQ(processes.log, std::vector<std::string>{"editor ^N 7 desc"});
}

// A second start would add a second log entry, so a size of 1 shows that the loop ended after the
// first.
TEST_F(LauncherLoop, AnEditorThatLeavesTheBlockAloneDoesNotLoop) {
    processes.steps = {[](HandoffBlock&) { return SpawnResult{true}; }};
    EXPECT_EQ(launch(nullptr), 0);
    EXPECT_EQ(processes.log.size(), 1u);
}

TEST_F(LauncherLoop, StopsWithAMessageWhenSomethingCannotRun) {
    struct Case {
        const char* name;
        std::function<void(RecordingProcesses&)> arrange;
        int status;
        const char* message;
        // Expected number of log entries. The missing interpreter gives 2: the editor and the
        // piece DIR, with PAUSE not tried.
        std::size_t calls;
    };
    const Case cases[] = {
        {"missing editor", [](auto& p) { p.editorStarts = false; }, 1, "cannot start qnmain", 1},
        {"missing interpreter",
         [](auto& p) {
             p.interpreterStarts = false;
             p.steps = {follows_program_link("DIR;PAUSE")};
         },
         1, "cannot run the command interpreter /bin/sh", 2},
        {"editor killed",
         [](auto& p) { p.steps = {[](HandoffBlock&) {
                           return SpawnResult{true, 0, 0, 6};
                       }}; },
         128 + 6, "qnmain ended by signal 6", 1},
        {"editor failed",
         [](auto& p) {
             p.steps = {[](HandoffBlock& b) {
                 b.setStatus(0);  // even mid program link: do not start a failing editor again
                 return SpawnResult{true, 0, 1, 0};
             }};
         },
         1, "", 1},
        {"stop asked while the editor ran",
         [](auto& p) {
             // The block asks for DIR, yet the stop signal takes precedence: one logged call, and
             // 128 + SIGTERM as the status.
             p.steps = {[](HandoffBlock& b) {
                 b.setStatus(0);  // the editor had followed a program link before it was stopped
                 b.setProgramCommand("DIR");
                 SpawnResult r{true};
                 r.stopSignal = SIGTERM;
                 return r;
             }};
         },
         128 + SIGTERM, "", 1},
    };
    for (const auto& c : cases) {
        // These locals hide the fixture's members, so no block, log or script carries over from
        // one case to the next.
        HandoffBlock block;
        RecordingProcesses processes(block);
        std::ostringstream out, err;
        c.arrange(processes);
        LaunchRequest request;
        request.blockDescriptor = 7;
        EXPECT_EQ(run_launcher(request, block, processes, out, err), c.status) << c.name;
        // An empty message is found at position 0 of any text, so for those rows the status and
        // the call count do the checking.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
        EXPECT_EQ(processes.log.size(), c.calls) << c.name;
    }
}

}  // namespace
}  // namespace qn
