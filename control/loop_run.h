// One run of the command loop: its state, and the steps that the key routes, the dispatcher and
// the follow-up share. command_loop.cpp holds the start, the passes and the key routes;
// dispatch.cpp the dispatcher, the follow-up and the loop's own commands; command_table.cpp the
// table of every command's conditions and handler.
#pragma once

#include "control/command_loop.h"
#include "control/command_table.h"
#include "control/editor_context.h"
#include "control/editor_tools.h"
#include "menu/command_codes.h"
#include "screen/key_event.h"
#include "text/command_context.h"
#include "tree/link_commands.h"

namespace qn {

enum class PendingState : int {
    PENDING_NONE = 0,
    PENDING_NAVIGATION = 1,   // a navigation command runs after the follow-up
    PENDING_SKIP_REDRAW = 2,  // the follow-up skips its status redraw once
};
using enum PendingState;

// State of one run of the loop.
struct LoopState {
    bool dirty = false;   // DirtyFlag: changed since last saved
    bool mayGrow = true;  // the size check passed: the text is within RECORD_TEXT_CAPACITY
    bool loopGoing = true;
    PendingState pendingNavigation = PENDING_NONE;
    int lastHeading = 0;     // the ring menu's heading, FILE when the loop starts
    int depthShown = 1;      // the current record's depth + 1
    int gaugeCountdown = 0;  // passes until the fill gauge is redrawn
    LoopResult result = LOOP_LEAVE_PROGRAM;
    int pasteDropped = 0;  // characters left out of pastes, told of once they are typed in
};

inline constexpr int GAUGE_PASSES = 20;

inline constexpr std::string_view NEGATIVE_LENGTH_MESSAGE =
    " Warning: the file indicator is a negative number!  Press [Enter]";
// Once a paste is typed in: how many of its characters the PC character set lacks.
std::string pasted_dropped_message(int count);

inline constexpr std::string_view DEPTH_LIMIT_MESSAGE =
    "Depth limit no more child links can be added to this record.  Press [Enter]";

class LoopRun {
  public:
    LoopRun(EditorContext& context, LoopKeptValues& kept);

    LoopResult run(LoopStartMode startMode);

    // Shared with the commands of the dispatch table.
    EditorContext& context() { return context_; }
    LoopState& state() { return state_; }
    EditorTools& tools() { return tools_; }
    LoopKeptValues& kept() { return kept_; }

    // The cell under the cursor as the marker commands show before they work, and back in the
    // record's colours.
    void drawCursorMarker();
    void drawCursorCellNormal();
    // Status line 2 with "PATH B", as the follow-up redraws it after every command.
    void redrawStatusLine();
    // Both status lines, the labels, file name, Level and Path Length fields included.
    void redrawStatusLines();
    // `depthShown` read again and the Level field redrawn.
    void refreshDepth();

    // The command seam over this run's state, built afresh for each command.
    CommandContext commandContext();
    // What a command reported back, carried out with the redraws `after` (AFTER_*) of its
    // table row: the DirtyFlag, the redraws, the depth, the end of the loop.
    void apply(const CommandOutcome& outcome, unsigned after = 0);

  private:
    void start(LoopStartMode startMode);
    void startAsNew();
    void pass();
    void commandRoute(const KeyEvent& key);
    void textRoute(const KeyEvent& key);
    // A key that would change the text of a read-only document: refused with its message.
    bool refuseTextChange();
    MenuCommandCode openMenu(const KeyEvent& key);
    void finish();

    // dispatch.cpp: the dispatcher, the follow-up and the loop's own commands, which the
    // command table names (find_command reaches them).
    friend const CommandRow* find_command(MenuCommandCode code);
    void dispatch(MenuCommandCode& code);
    void followUp(MenuCommandCode code);
    void runPendingNavigation(MenuCommandCode code);
    void runNavigation(MenuCommandCode code);
    void save(MenuCommandCode&);
    void leaveForFileList(MenuCommandCode& code);
    void programBox(MenuCommandCode&);
    void goToPicked(MenuCommandCode&);
    void changeDirectory(MenuCommandCode&);
    // tree_exchange.cpp: EXPORT TREE and IMPORT TREE need the create dialog and the file list.
    void exportTree(MenuCommandCode&);
    void importTree(MenuCommandCode&);
    void showHelp(MenuCommandCode& code);
    void otherPath(MenuCommandCode&);
    void equatePaths(MenuCommandCode&);
    void fullHalfScreen(MenuCommandCode&);
    void toggleColour(MenuCommandCode&);
    void toggleStatusLine(MenuCommandCode&);
    void upLink(MenuCommandCode&);
    void downLink(MenuCommandCode&);
    void previousRecord(MenuCommandCode&);
    void nextRecord(MenuCommandCode&);
    void afterFullScreenView();

    EditorContext& context_;
    LoopKeptValues& kept_;
    EditorTools tools_;
    LoopState state_;
};

}  // namespace qn
