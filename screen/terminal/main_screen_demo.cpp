// qn_screen_demo: draws colours, cp437 glyphs and both cursor shapes through the console and the
// terminal backend, and shows each key as decoded. Ins switches the cursor shape, F5 hands the
// terminal to a shell command and takes it back, Esc quits.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "screen/console.h"
#include "screen/terminal/terminal_backend.h"
#include "screen/terminal/terminal_signals.h"

namespace {

using qn::Console;
using qn::RowBase;

constexpr int BLUE = 1, CYAN = 3, RED = 4, GREY = 7, YELLOW = 14, WHITE = 15, BLACK = 0;

void paint(Console& con, const std::string& s, int row, int column, int bg, int fg) {
    con.paint(s, row, column, bg, fg, RowBase::Screen);
}

// A double-line box with a single-line box inside, the way the map view draws its records.
void draw_boxes(Console& con) {
    const int top = 3, left = 3, width = 40, height = 8;
    const std::string horizontal(width - 2, '\xCD');
    paint(con, "\xC9" + horizontal + "\xBB", top, left, BLUE, WHITE);
    for (int r = top + 1; r < top + height - 1; ++r) {
        paint(con, "\xBA" + std::string(width - 2, ' ') + "\xBA", r, left, BLUE, WHITE);
    }
    paint(con, "\xC8" + horizontal + "\xBC", top + height - 1, left, BLUE, WHITE);
    paint(con, "Links: \x01 child  \x16 x-ref  \x10 program", top + 1, left + 2, BLUE, YELLOW);
    paint(con, "Arrows: \x11 \x1E \x1F   house: \x7F", top + 2, left + 2, BLUE, WHITE);
    paint(con, "Shades: \xB0\xB0 \xB1\xB1 \xB2\xB2 \xDB\xDB", top + 3, left + 2, BLUE, WHITE);
    paint(con, "\xDA\xC4\xC4\xC4\xBF", top + 4, left + 2, BLUE, CYAN);
    paint(con, "\xC0\xC4\xC4\xC4\xD9", top + 5, left + 2, BLUE, CYAN);
    paint(con, "Accents: \x82\x8A\x87 \x9C \xE1\xE3", top + 4, left + 10, BLUE, WHITE);
}

void draw_colours(Console& con) {
    paint(con, "Backgrounds:", 12, 3, BLUE, WHITE);
    for (int bg = 0; bg < 8; ++bg) paint(con, "  ", 12, 16 + 3 * bg, bg, WHITE);
    paint(con, "Foregrounds:", 13, 3, BLUE, WHITE);
    for (int fg = 0; fg < 16; ++fg) paint(con, "Q", 13, 16 + 2 * fg, BLACK, fg);
    // A background of 8 or more sets the blink bit, as the WORKING banner's end blocks do.
    paint(con, "\xDB\xDB", 15, 3, RED + 8, YELLOW);
    paint(con, " WORKING ", 15, 5, RED, YELLOW);
    paint(con, "\xDB\xDB", 15, 14, RED + 8, YELLOW);
}

void draw_status(Console& con, int mode, const qn::KeyEvent* key) {
    char line[81];
    if (key != nullptr) {
        std::snprintf(line, sizeof line, "Key: kind %d char 0x%02X code 0x%04X      ", key->kind,
                      key->ch, key->code);
    } else {
        std::snprintf(line, sizeof line, "Key: (press one)                          ");
    }
    paint(con, line, 17, 3, BLUE, WHITE);
    paint(con, mode == 1 ? "Insert    (underline cursor)" : "Overwrite (block cursor)    ", 18, 3,
          BLUE, WHITE);
    paint(con, "Type here:", 20, 3, BLUE, WHITE);
    con.setCursorShape(mode);
    con.placeCursor(20, 14);
}

// A child with the terminal in its normal mode: it prints, reads a line and says what it got.
void run_child(qn::TerminalBackend& terminal) {
    terminal.suspend();
    char sh[] = "/bin/sh", c[] = "-c";
    char script[] = "echo child ran; read line; echo \"got $line\"";
    char* argv[] = {sh, c, script, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, sh, nullptr, nullptr, argv, environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    terminal.resume();
}

int run() {
    qn::TerminalBackend terminal;
    Console con(terminal);
    con.setBackground(BLUE);
    con.setTextColour(WHITE);
    con.clearScreen();
    paint(con, " Quillnest screen demo" + std::string(59, ' '), 1, 1, GREY, BLACK);
    paint(con, " [Ins] cursor shape   [F5] shell command   [Esc] quit" + std::string(28, ' '), 25,
          1, GREY, BLACK);
    draw_boxes(con);
    draw_colours(con);
    int mode = 1;
    draw_status(con, mode, nullptr);
    con.showCursor(true);
    for (;;) {
        const qn::KeyEvent key = con.readKey();
        if (key.code == qn::key::ESC) break;
        if (key.code == qn::key::INS && key.kind == qn::KIND_PLAIN) mode = -mode;
        if (key.code == qn::key::F5 && key.kind == qn::KIND_PLAIN) run_child(terminal);
        draw_status(con, mode, &key);
    }
    return 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const qn::ConsoleClosed& e) {
        if (e.signal() != 0) qn::terminal_signals::endBy(e.signal());
        qn::restore_terminal();
        return 1;
    } catch (const std::exception& e) {
        qn::restore_terminal();
        std::fprintf(stderr, "qn_screen_demo: %s\n", e.what());
        return 1;
    }
}
