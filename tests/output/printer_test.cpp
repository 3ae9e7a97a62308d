#include "output/printer.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "screen/console.h"
#include "screen/scripted_backend.h"
#include "tests/support/child_processes.h"

namespace qn {
namespace {

namespace fs = std::filesystem;

// A printer whose answers the test sets: one entry of `jobs` per open(), with how it ended.
struct FakeDevice : PrintDevice {
    struct Job {
        std::string bytes;
        std::string ending = "open";  // "closed" or "aborted"
    };
    DeviceResult open() override {
        if (!opens.empty()) {
            DeviceResult r = opens.front();
            opens.pop_front();
            if (r != DeviceResult::Done) return r;
        }
        jobs.push_back({});
        return DeviceResult::Done;
    }
    DeviceResult write(std::string_view bytes, std::size_t& sent) override {
        sent = 0;
        if (!writes.empty()) {
            DeviceResult r = writes.front();
            writes.pop_front();
            if (writes.empty() && whenWritesRunOut) whenWritesRunOut();
            if (r != DeviceResult::Done) return r;
        }
        jobs.back().bytes.append(bytes);
        sent = bytes.size();
        return DeviceResult::Done;
    }
    DeviceResult close() override {
        jobs.back().ending = "closed";
        if (closes.empty()) return DeviceResult::Done;
        DeviceResult r = closes.front();
        closes.pop_front();
        return r;
    }
    void abort() override { jobs.back().ending = "aborted"; }
    std::size_t unread() const override { return unreadBytes; }

    std::deque<DeviceResult> opens, writes, closes;
    std::size_t unreadBytes = 0;  // of what the current job took
    std::function<void()> whenWritesRunOut;
    std::vector<Job> jobs;
};

struct PrinterTest : ::testing::Test {
    bool questionShown() const {
        return backend.lastGrid().rowText(2).find("PRINTER NOT WORKING!") != std::string::npos;
    }
    ScriptedBackend backend;
    Console console{backend};
    FakeDevice device;
    Printer printer{console, device};
};

TEST_F(PrinterTest, ControlBytesGoAsBlanksAndHighOnesInUtf8) {
    printer.begin();
    printer.putString(std::string("a\x01\tb\xa4\x80", 6));
    printer.endLine();
    printer.formFeed();
    printer.end();
    ASSERT_EQ(device.jobs.size(), 1u);
    EXPECT_EQ(device.jobs[0].bytes, "a  b\u00f1\u00c7\r\n\f");
    EXPECT_EQ(device.jobs[0].ending, "closed");
}

TEST_F(PrinterTest, MissingPrinterAskedAboutAndNAbandons) {
    device.opens = {DeviceResult::Failed};
    backend.pushChar('n');
    printer.begin();
    printer.putString("hello");
    printer.end();
    EXPECT_TRUE(questionShown());
    EXPECT_TRUE(printer.abandoned());
    EXPECT_EQ(printer.printerState(), PRINTER_ABANDONED);
    printer.putString("later");  // skipped: nothing reaches the printer
    printer.end();
    EXPECT_TRUE(device.jobs.empty());

    printer.begin();  // the next print starts afresh
    EXPECT_EQ(printer.printerState(), 0);
}

TEST_F(PrinterTest, YesAfterAFailureResumesWhereThePrinterStopped) {
    // The first print command dies after taking the start of the job, of which it read all but
    // the last 96 bytes; the second one gets the job from there.
    device.writes = {DeviceResult::Done, DeviceResult::Failed};
    device.unreadBytes = 96;
    backend.pushChar('y');
    printer.begin();
    std::string job(4000, 'x');  // more than one chunk
    job += std::string(1000, 'y') + "end";
    printer.putString(job);
    printer.end();
    ASSERT_EQ(device.jobs.size(), 2u);
    EXPECT_EQ(device.jobs[0].ending, "aborted");
    ASSERT_EQ(device.jobs[0].bytes.size(), 4096u);
    EXPECT_EQ(device.jobs[1].bytes, job.substr(4096 - 96));
    EXPECT_EQ(device.jobs[1].ending, "closed");
    EXPECT_FALSE(printer.abandoned());
    EXPECT_NE(backend.lastGrid().rowText(2).find("PRINTING!"), std::string::npos);
}

TEST_F(PrinterTest, JobRefusedAtTheEndIsAskedAbout) {
    device.closes = {DeviceResult::Failed};
    backend.pushChar('Y');
    printer.begin();
    printer.putString("page");
    printer.end();
    ASSERT_EQ(device.jobs.size(), 2u);
    EXPECT_EQ(device.jobs[1].bytes, "page");
    EXPECT_EQ(device.jobs[1].ending, "closed");
}

TEST_F(PrinterTest, AJobStillBeingTakenAtTheEndIsWaitedFor) {
    device.closes = {DeviceResult::NotReady, DeviceResult::NotReady, DeviceResult::Done};
    printer.begin();
    printer.putString("slow");
    printer.end();  // no key is scripted: a question would run the script out
    ASSERT_EQ(device.jobs.size(), 1u);
    EXPECT_EQ(device.jobs[0].bytes, "slow");
    EXPECT_EQ(device.jobs[0].ending, "closed");
    EXPECT_TRUE(device.closes.empty());
    EXPECT_FALSE(printer.abandoned());
}

TEST_F(PrinterTest, NotReadyIsRetriedSilentlyUpToTheLimit) {
    // No key is scripted: a question here would run the script out and fail the test.
    device.writes.assign(PRINTER_RETRY_LIMIT, DeviceResult::NotReady);
    printer.begin();
    printer.putString("ok");
    printer.end();
    EXPECT_EQ(device.jobs.at(0).bytes, "ok");
    EXPECT_EQ(printer.printerState(), 0);

    // One failure more than the limit asks the question. The answer is typed only then: keys
    // typed during the retries are read and dropped.
    device.jobs.clear();
    device.writes.assign(PRINTER_RETRY_LIMIT + 1, DeviceResult::NotReady);
    device.whenWritesRunOut = [this] { backend.pushChar('N'); };
    printer.begin();
    printer.putString("no");
    printer.end();
    EXPECT_TRUE(questionShown());
    EXPECT_TRUE(printer.abandoned());
}

TEST_F(PrinterTest, EscCutsTheRetriesShort) {
    device.writes = {DeviceResult::NotReady, DeviceResult::NotReady};
    backend.pushCode(key::ESC).pushChar('Y');
    printer.begin();
    printer.putString("text");
    printer.end();
    EXPECT_NE(backend.lastGrid().rowText(2).find("PRINTING!"), std::string::npos)
        << "the question was answered Y";
    // Y starts the printer again on what the stalled one had not taken.
    ASSERT_EQ(device.jobs.size(), 2u);
    EXPECT_EQ(device.jobs[0].ending, "aborted");
    EXPECT_EQ(device.jobs[1].bytes, "text");
    EXPECT_EQ(backend.keysLeft(), 0u);
}

TEST_F(PrinterTest, PrintScreenSendsTheRowsAsTextLines) {
    CellGrid grid;
    const std::string top = "\xC9\xCD\xBB Title";  // a double-line corner, a bar, a corner
    for (std::size_t i = 0; i < top.size(); ++i)
        grid.at(1, 1 + static_cast<int>(i)).ch = static_cast<std::uint8_t>(top[i]);
    grid.at(25, 80).ch = 'z';
    printer.printScreen(grid);
    std::string expected = "\u2554\u2550\u2557 Title\r\n";
    for (int row = 2; row <= 24; ++row) expected += "\r\n";
    expected += std::string(79, ' ') + "z\r\n";
    ASSERT_EQ(device.jobs.size(), 1u);
    EXPECT_EQ(device.jobs[0].bytes, expected);
}

TEST(PrintCommand, StandardPrinterFromTheSettings) {
    EXPECT_EQ(PrintCommand::standard_command("lpr -P office", "/usr/bin"),
              (std::vector<std::string>{"/bin/sh", "-c", "lpr -P office"}));

    char tmpl[] = "/tmp/qn_lp_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    EXPECT_TRUE(PrintCommand::standard_command(nullptr, dir.c_str()).empty());
    std::ofstream(dir / "lp") << "#!/bin/sh\n";
    fs::permissions(dir / "lp", fs::perms::owner_all);
    EXPECT_EQ(PrintCommand::standard_command("", ("/nonexistent:" + dir.string()).c_str()),
              std::vector<std::string>{(dir / "lp").string()});
    fs::remove_all(dir);
}

TEST(PrintCommand, StreamReachesTheCommandsInput) {
    char tmpl[] = "/tmp/qn_print_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    fs::path out = dir / "printed";
    PrintCommand command(PrintCommand::standard_command(("cat > " + out.string()).c_str(), ""));
    ScriptedBackend backend;
    Console console(backend);
    Printer printer(console, command);
    printer.begin();
    std::string big(100000, 'p');  // more than a socket buffer
    printer.putString(big);
    printer.end();
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), big);
    EXPECT_FALSE(printer.abandoned());
    fs::remove_all(dir);
}

TEST(PrintCommand, YesAfterACommandDiedMidwayLosesAndRepeatsNothing) {
    // The first print command reads exactly 1000 bytes and fails; the second takes the rest.
    // Together they must have printed the job once, whatever the socket held unread.
    char tmpl[] = "/tmp/qn_print_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    const std::string d = dir.string();
    PrintCommand command({"/bin/sh", "-c",
                          "if [ -e " + d + "/first ]; then cat >> " + d + "/out; else touch " + d +
                              "/first; dd bs=1 count=1000 >> " + d +
                              "/out 2>/dev/null; exit 1; fi"});
    // The answer is typed at the question: the waits before it find no key waiting.
    struct AtTheQuestion : ScriptedBackend {
        bool keyWaiting() override { return false; }
    } backend;
    Console console(backend);
    Printer printer(console, command);
    backend.pushChar('Y');
    printer.begin();
    std::string job;
    for (int i = 0; job.size() < 1000000; ++i) job += std::to_string(i) + " ";
    printer.putString(job);
    printer.end();
    EXPECT_FALSE(printer.abandoned());
    EXPECT_EQ(backend.keysLeft(), 0u) << "the question was asked once";
    std::ifstream in(dir / "out");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_TRUE(s.str() == job) << "printed " << s.str().size() << " of " << job.size();
    fs::remove_all(dir);
}

TEST(PrintCommand, ACommandThatNeverEndsCanBeAbandoned) {
    // It reads the whole stream, then neither ends nor lets itself be stopped politely.
    PrintCommand stuck({"/bin/sh", "-c", "trap '' TERM; cat >/dev/null; exec sleep 600"});
    ScriptedBackend backend;
    Console console(backend);
    Printer printer(console, stuck);
    backend.pushCode(key::ESC).pushChar('N');  // Esc cuts the waiting short, N abandons
    printer.begin();
    printer.putString("job");
    printer.end();
    EXPECT_TRUE(printer.abandoned());
    EXPECT_EQ(backend.keysLeft(), 0u);
}

TEST(PrintCommand, AbandoningAJobEndsTheProcessesTheCommandStarted) {
    // A print command that hands the work to a helper of its own, which does not read the
    // stream and shrugs off a polite stop: abandoning the job must not leave it behind.
    char tmpl[] = "/tmp/qn_print_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    const fs::path pidFile = dir / "helper";
    PrintCommand command({"/bin/sh", "-c",
                          "(trap '' TERM; exec sleep 600) & echo $! > " + pidFile.string() +
                              ".new && mv " + pidFile.string() + ".new " + pidFile.string() +
                              "; cat >/dev/null; wait"});
    ASSERT_EQ(command.open(), DeviceResult::Done);
    std::size_t sent = 0;
    ASSERT_EQ(command.write("job", sent), DeviceResult::Done);
    const pid_t helper = test::pid_written_to(pidFile);
    ASSERT_GT(helper, 0);
    command.abort();
    // The signal may take a moment to land; the helper on its own would live ten minutes.
    EXPECT_TRUE(test::ends_soon(helper));
    if (test::still_running(helper)) kill(helper, SIGKILL);
    fs::remove_all(dir);
}

TEST(PrintCommand, ACommandThatFailsIsAPrinterError) {
    // "exit 3" reads nothing: either the writes fail or the job is refused at the end, and the
    // editor must survive the closed socket.
    PrintCommand failing({"/bin/sh", "-c", "exit 3"});
    PrintCommand missing({"/nonexistent/lp"});
    PrintCommand none({});
    for (PrintCommand* command : {&failing, &missing, &none}) {
        ScriptedBackend backend;
        Console console(backend);
        Printer printer(console, *command);
        backend.pushChar('N');
        printer.begin();
        printer.putString(std::string(300000, 'q'));
        printer.end();
        EXPECT_TRUE(printer.abandoned());
    }
}

}  // namespace
}  // namespace qn
