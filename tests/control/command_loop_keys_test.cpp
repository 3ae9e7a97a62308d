// The key bindings of the command loop, key by key: which route a key takes and what it becomes.
#include <gtest/gtest.h>

#include "control/key_bindings.h"

namespace qn {
namespace {

// Lets command codes share the int column codeOrValue with engine keys and characters.
constexpr int number(MenuCommandCode code) {
    return static_cast<int>(code);
}

KeyEvent keyOf(std::uint16_t kind, std::uint16_t code) {
    // The middle field is the low byte of the code: 0x1E61 gives 0x61, the letter a, while an Alt
    // code such as 0x1400 gives 0.
    return KeyEvent{kind, static_cast<std::uint8_t>(code & 0xFF), code};
}

// The route depends on the kind of key, with Esc as the one plain key here that goes to the
// commands. Shift alone does not leave the text route, not even with an arrow key.
TEST(CommandLoopKeys, EscCtrlAndAltTakeTheCommandRouteEverythingElseTheTextRoute) {
    EXPECT_EQ(key_route(keyOf(KIND_PLAIN, key::ESC)), KeyRoute::Command);
    EXPECT_EQ(key_route(keyOf(KIND_CTRL, 0x1011)), KeyRoute::Command);  // Ctrl+Q
    EXPECT_EQ(key_route(keyOf(KIND_CTRL, key::CTRL_LEFT)), KeyRoute::Command);
    EXPECT_EQ(key_route(keyOf(KIND_ALT, 0x1000)), KeyRoute::Command);  // Alt+Q
    EXPECT_EQ(key_route(keyOf(KIND_PLAIN, 0x1E61)), KeyRoute::Text);   // a
    EXPECT_EQ(key_route(keyOf(KIND_SHIFT, 0x1E41)), KeyRoute::Text);   // A
    EXPECT_EQ(key_route(keyOf(KIND_PLAIN, key::F1)), KeyRoute::Text);
    EXPECT_EQ(key_route(keyOf(KIND_SHIFT, key::RIGHT)), KeyRoute::Text);
}

// The Alt events carry a zero low byte, so a binding can be found only by the scan code in the
// high byte. Q and Z stand for keys without a command: they must still dispatch, with CMD_NONE,
// and not open the menu as unbound Ctrl keys do.
TEST(CommandLoopKeys, AltKeysFollowTheAltTableAndAltHOpensTheMenu) {
    struct Case {
        // Serves only the failure message; the lookup never sees it.
        char letter;
        std::uint8_t scan;
        MenuCommandCode code;
    };
    const Case cases[] = {
        {'T', 0x14, CMD_MOVE_LINK},
        {'U', 0x16, CMD_UNDELETE_LINE},
        {'P', 0x19, CMD_PICK_LINK},
        {'A', 0x1E, CMD_ADD_TEXT_BLOCK},
        {'S', 0x1F, CMD_SAVE},
        {'D', 0x20, CMD_DELETE_LINK},
        {'L', 0x26, CMD_DELETE_LINE},
        {'X', 0x2D, CMD_ADD_XREF},
        {'C', 0x2E, CMD_COPY_LINK},
        {'B', 0x30, CMD_GET_TEXT_BLOCK},
        {'M', 0x32, CMD_MAKE_CHILD_LINK},
        {'O', 0x18, CMD_RESTORE_RECORD},
        {'I', 0x17, CMD_PROGRAM_BOX},
        {'V', 0x2F, CMD_GO_TO_PICKED},
        {'Q', 0x10, CMD_NONE},
        {'Z', 0x2C, CMD_NONE},
    };
    for (const Case& c : cases) {
        // The shift puts the scan code in the high byte: 0x14 for T becomes 0x1400.
        const CommandKeyAction a = command_key_action(keyOf(KIND_ALT, c.scan << 8));
        // EXPECT lets the loop go on after a mismatch, so one run names each wrong key.
        EXPECT_EQ(a.kind, CommandKeyAction::Dispatch) << "Alt+" << c.letter;
        EXPECT_EQ(a.code, c.code) << "Alt+" << c.letter;
    }
    // Alt+H stands outside the table because its action is OpenMenu, which carries no command to
    // compare.
    EXPECT_EQ(command_key_action(keyOf(KIND_ALT, 0x2300)).kind, CommandKeyAction::OpenMenu);
}

TEST(CommandLoopKeys, CtrlArrowsMoveByWordsOtherCommandKeysOpenTheMenu) {
    EXPECT_EQ(command_key_action(keyOf(KIND_CTRL, key::CTRL_LEFT)).kind,
              CommandKeyAction::WordLeft);
    EXPECT_EQ(command_key_action(keyOf(KIND_CTRL, key::CTRL_RIGHT)).kind,
              CommandKeyAction::WordRight);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce one.
    for (std::uint16_t code :
         {key::ESC, std::uint16_t{0x1011}, std::uint16_t{0x1414}, std::uint16_t{0x2106}}) {
        // Esc arrives as a plain key; the other three need the Ctrl kind to be on the command
        // route at all.
        const std::uint16_t kind = code == key::ESC ? KIND_PLAIN : KIND_CTRL;
        EXPECT_EQ(command_key_action(keyOf(kind, code)).kind, CommandKeyAction::OpenMenu)
            << std::hex << code;
    }
}

// The same key can change its action with Shift: Left goes to the engine as 0x4B, but Shift+Left
// navigates with CMD_PREV_RECORD. Different keys may also share one engine value, as F10 and
// Shift+Home do with 0x37, and Shift+End and Shift+F10 with 0x31.
TEST(CommandLoopKeys, TextRouteKeysBecomeNavigationEngineKeysOrCharacters) {
    struct Case {
        const char* name;
        std::uint16_t kind;
        std::uint16_t code;
        TextKeyAction::Kind action;
        int codeOrValue;  // the navigation code, or the value handed to the engine
        // Expected for characters and deletions, but not for Ins, cursor keys, navigation or the
        // spelling commands. It follows the action and not the value: Shift+Tab gives character 0
        // and is still expected to dirty.
        bool dirties;
    };
    const Case cases[] = {
        {"F1", KIND_PLAIN, key::F1, TextKeyAction::Navigate, number(CMD_OTHER_PATH), false},
        {"F2", KIND_PLAIN, key::F2, TextKeyAction::Navigate, number(CMD_EQUATE_PATHS), false},
        {"F3", KIND_PLAIN, key::F3, TextKeyAction::Navigate, number(CMD_STATUS_LINE), false},
        {"F4", KIND_PLAIN, key::F4, TextKeyAction::Navigate, number(CMD_FULL_HALF_SCREEN), false},
        {"F8", KIND_PLAIN, key::F8, TextKeyAction::Navigate, number(CMD_COLOR_BW), false},
        {"F5", KIND_PLAIN, key::F5, TextKeyAction::Command, number(CMD_SPELL_CHECK_FROM_CURSOR),
         false},
        {"F6", KIND_PLAIN, key::F6, TextKeyAction::Command, number(CMD_SPELL_CHECK), false},
        {"F7", KIND_PLAIN, key::F7, TextKeyAction::Command, number(CMD_SPELL_CORRECT), false},
        {"F10", KIND_PLAIN, key::F10, TextKeyAction::EngineKey, 0x37, false},
        {"Del", KIND_PLAIN, key::DEL, TextKeyAction::EngineKey, 0x53, true},
        {"F9", KIND_PLAIN, key::F9, TextKeyAction::EngineKey, 0x43, false},
        {"Left", KIND_PLAIN, key::LEFT, TextKeyAction::EngineKey, 0x4B, false},
        {"PgDn", KIND_PLAIN, key::PGDN, TextKeyAction::EngineKey, 0x51, false},
        {"Ins", KIND_PLAIN, key::INS, TextKeyAction::EngineKey, 0x52, false},
        {"Shift+Up", KIND_SHIFT, key::UP, TextKeyAction::Navigate, number(CMD_UP_LINK), false},
        {"Shift+Down", KIND_SHIFT, key::DOWN, TextKeyAction::Navigate, number(CMD_DOWN_LINK),
         false},
        {"Shift+Left", KIND_SHIFT, key::LEFT, TextKeyAction::Navigate, number(CMD_PREV_RECORD),
         false},
        {"Shift+Right", KIND_SHIFT, key::RIGHT, TextKeyAction::Navigate, number(CMD_NEXT_RECORD),
         false},
        {"Shift+Home", KIND_SHIFT, key::HOME, TextKeyAction::EngineKey, 0x37, false},
        {"Shift+End", KIND_SHIFT, key::END, TextKeyAction::EngineKey, 0x31, false},
        {"Shift+F10", KIND_SHIFT, key::SHIFT_F10, TextKeyAction::EngineKey, 0x31, false},
        {"Shift+Del", KIND_SHIFT, key::DEL, TextKeyAction::DeleteWord, 0, true},
        {"a", KIND_PLAIN, 0x1E61, TextKeyAction::Character, 'a', true},
        {"Enter", KIND_PLAIN, key::ENTER, TextKeyAction::Character, 13, true},
        {"Backspace", KIND_PLAIN, key::BACKSPACE, TextKeyAction::Character, 8, true},
        {"A", KIND_SHIFT, 0x1E41, TextKeyAction::Character, 'A', true},
        {"Shift+Tab", KIND_SHIFT, 0x0F00, TextKeyAction::Character, 0, true},
    };
    for (const Case& c : cases) {
        const TextKeyAction a = text_key_action(keyOf(c.kind, c.code));
        EXPECT_EQ(a.kind, c.action) << c.name;
        // Navigate and Command put their result in code, the other actions in value, so the field
        // is picked before the comparison with the one expected column.
        const bool coded = a.kind == TextKeyAction::Navigate || a.kind == TextKeyAction::Command;
        const int got = coded ? number(a.code) : a.value;
        // A row that expects Nothing would be checked for its kind and dirties alone, leaving its
        // codeOrValue free.
        if (c.action != TextKeyAction::Nothing) {
            EXPECT_EQ(got, c.codeOrValue) << c.name;
        }
        EXPECT_EQ(a.dirties, c.dirties) << c.name;
    }
}

}  // namespace
}  // namespace qn
