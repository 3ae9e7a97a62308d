// What a branch duplication shows on row 2 while it runs, and how the user stops it: the table
// notice, the mode word with the halt hint, the percentage by blocks, and Esc's stop question.
#pragma once

#include <string>
#include <string_view>

#include "screen/console.h"
#include "tree/duplicate_branch.h"

namespace qn {

inline constexpr std::string_view BUILDING_TABLE_NOTICE =
    "                 BUILDING TABLE!      PLEASE WAIT...       ";
inline constexpr std::string_view STOP_DUPLICATION_QUESTION =
    "       DO YOU WANT TO STOP DUPLICATION [Y]ES OR [N]O?";
inline constexpr std::string_view STOPPING_DUPLICATION_NOTICE =
    " OKAY!     STOPPING DUPLICATION       PLEASE WAIT... ";
// The copy is refused before anything is written, so nothing is lost; the messages say why.
inline constexpr std::string_view NO_ROOM_FOR_COPY_MESSAGE =
    " This file cannot hold the copy, nothing was copied!   Press [Enter]";
inline constexpr std::string_view COPY_TOO_LONG_MESSAGE =
    " A renumbered record would not fit, nothing was copied!   Press [Enter]";

class DuplicationScreen {
  public:
    // `sourceName` is shown after "IMPORTING:" (the document's name without its directory).
    DuplicationScreen(Console& console, DuplicationMode mode, std::string sourceName = {});

    void showBuildingTable();
    // The watch of duplicate_branch: the percentage, then any waiting key; Esc asks whether to
    // stop. False when the user stops.
    bool keepGoing(int percent);
    DuplicationWatch watch() {
        return [this](int percent) { return keepGoing(percent); };
    }
    // After the copy: the closing notice, or the refusal's message (which waits for Enter);
    // nothing when there was nothing to copy.
    void showEnd(DuplicationResult result);

  private:
    void showHaltLine();
    void showWorkingLine();
    void paintRow2(std::string_view text, int column);

    Console& console_;
    DuplicationMode mode_;
    std::string sourceName_;
    bool started_ = false;
    int records_ = 0;
};

}  // namespace qn
