// The terminal backend's start-up probe on a pseudo-terminal whose "terminal" is this test: the
// first frame goes out without waiting for answers, and a kitty keyboard answer that comes late
// still switches the terminal to kitty's key forms.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "screen/terminal/terminal_backend.h"

namespace qn {
namespace {

// Everything the backend wrote so far, read from the pty's master side without blocking.
std::string drain(int master) {
    std::string got;
    char buf[4096];
    while (true) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) break;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(TerminalProbe, NoWaitAtStartAndALateKittyAnswerIsTaken) {
    int master = -1, slave = -1;
    winsize ws{25, 80, 0, 0};
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    {
        TerminalBackend backend(TerminalOptions{.fd = slave});
        CellGrid grid;
        grid.at(1, 1).ch = 'Q';
        backend.present(grid, CursorView{});
        const std::string start = drain(master);
        EXPECT_NE(start.find("\x1b[?u"), std::string::npos);  // asked
        EXPECT_NE(start.find("Q"), std::string::npos);        // and drawn, unanswered
        EXPECT_FALSE(backend.kittyKeyboard());

        // The answers arrive long after the first frame, the attributes split in two.
        ASSERT_EQ(::write(master, "\x1b[?1u\x1b[?62;", 11), 11);
        EXPECT_FALSE(backend.keyWaiting());
        EXPECT_TRUE(backend.kittyKeyboard());
        EXPECT_NE(drain(master).find("\x1b[>4m\x1b[>1u"), std::string::npos);
        ::usleep(100 * 1000);  // longer than the Esc wait
        EXPECT_FALSE(backend.keyWaiting());
        ASSERT_EQ(::write(master, "22cx", 4), 4);
        bool typed = false;
        for (int i = 0; i < 200 && !typed; ++i) {  // a guard only: the bytes are there at once
            typed = backend.keyWaiting();
            if (!typed) ::usleep(10 * 1000);
        }
        ASSERT_TRUE(typed);
        EXPECT_EQ(backend.waitKey().ch, 'x');  // the reply's tail was not typed
    }
    EXPECT_NE(drain(master).find("\x1b[<u"), std::string::npos);  // popped on the way out
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace qn
