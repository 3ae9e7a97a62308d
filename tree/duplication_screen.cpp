/*
 * Paints a running duplication's progress on row 2 and turns Esc into a stop request. The table
 * notice comes first, then the copy engine calls keepGoing before each record, and showEnd closes
 * with the result. The callback from watch() holds a pointer to this object, so the screen must
 * outlive the copy.
 */
#include "tree/duplication_screen.h"

#include <string>

#include "screen/key_event.h"
#include "screen/message_line.h"

namespace qn {

namespace {

constexpr std::string_view HALT_LINE =
    "                                                         Press [Esc] to halt! ";
constexpr std::string_view WORKING_LINE =
    "                           WORKING                       Press [Esc] to halt! ";

}  // namespace

DuplicationScreen::DuplicationScreen(Console& console, DuplicationMode mode, std::string sourceName)
    : console_(console), mode_(mode), sourceName_(std::move(sourceName)) {}

void DuplicationScreen::paintRow2(std::string_view text, int column) {
    console_.paint(text, 2, column, console_.pickBackground(role::MESSAGE_BACKGROUND),
                   console_.pick(role::MESSAGE_TEXT), RowBase::Screen);
}

// Flushed here because the watch, with the next flush, is not called until the table is complete.
void DuplicationScreen::showBuildingTable() {
    showMessage(console_, BUILDING_TABLE_NOTICE, MESSAGE_SHOW);
    console_.flush();
}

// The full line goes first, since the words are painted over it. Each mode word is padded to 11
// characters, filling columns 2 to 12 ahead of the name at 13.
void DuplicationScreen::showHaltLine() {
    paintRow2(HALT_LINE, 1);
    switch (mode_) {
        case DuplicationMode::Export:
            paintRow2("EXPORTING: ", 2);
            break;
        case DuplicationMode::Import:
            paintRow2("IMPORTING: ", 2);
            paintRow2(sourceName_, 13);
            break;
        case DuplicationMode::Copy:
            paintRow2("COPYING:   ", 2);
            break;
    }
}

void DuplicationScreen::showWorkingLine() {
    paintRow2(WORKING_LINE, 1);
    switch (mode_) {
        case DuplicationMode::Export:
            paintRow2("EXPORTING:", 5);
            break;
        case DuplicationMode::Import:
            paintRow2("IMPORTING:", 5);
            paintRow2(sourceName_, 16);
            break;
        case DuplicationMode::Copy:
            paintRow2("COPYING:", 7);
            break;
    }
}

// The first call replaces the table notice with the halt line. Keys other than Esc are read and
// discarded.
bool DuplicationScreen::keepGoing(int percent) {
    if (!started_) {
        showHaltLine();
        started_ = true;
    }
    // The percentage does not fall during a copy, so the new text covers the old one completely.
    paintRow2(std::to_string(percent) + "% DONE", 25);
    // Switching case with each record shows progress even while the percentage stands still.
    paintRow2(records_++ % 2 == 0 ? "please wait..." : "PLEASE WAIT...", 40);
    console_.flush();
    while (console_.keyWaiting()) {
        // readKey takes an extended key whole, so its second code is never left behind.
        if (console_.readKey().code != key::ESC) continue;
        const int answer = showMessage(console_, STOP_DUPLICATION_QUESTION, MESSAGE_YES_NO);
        // Only N or a second Esc carries on; any other answer stops the copy.
        if (answer != 'N' && answer != 27) return false;
        // The question took over the row, so it is rebuilt; the percentage returns with the next
        // call.
        showWorkingLine();
        console_.flush();
    }
    return true;
}

void DuplicationScreen::showEnd(DuplicationResult result) {
    switch (result) {
        case DuplicationResult::NoRoom:
            showMessage(console_, NO_ROOM_FOR_COPY_MESSAGE, MESSAGE_ENTER);
            break;
        case DuplicationResult::TooLong:
            showMessage(console_, COPY_TOO_LONG_MESSAGE, MESSAGE_ENTER);
            break;
        case DuplicationResult::Copied:
        case DuplicationResult::Stopped:
            showMessage(console_, STOPPING_DUPLICATION_NOTICE, MESSAGE_SHOW);
            console_.flush();
            break;
        case DuplicationResult::TooDeep:
        case DuplicationResult::Missing:
            break;  // nothing was there to copy
    }
}

}  // namespace qn
