// Which key does what in the command loop. Pure functions of the key event, so every binding can
// be checked without a screen: Esc, Ctrl and Alt keys take the command route, everything else
// the text route; each route turns the key into one action.
#pragma once

#include <cstdint>

#include "menu/command_codes.h"
#include "screen/key_event.h"

namespace qn {

enum class KeyRoute { Text, Command };

KeyRoute key_route(const KeyEvent& key);

struct CommandKeyAction {
    enum Kind {
        Dispatch,   // an Alt shortcut: dispatch `code`
        WordLeft,   // Ctrl+Left
        WordRight,  // Ctrl+Right
        OpenMenu,   // Esc, Alt+H, a heading key or any other Ctrl key; the menu's
                    // opening_heading says where it opens
    };
    Kind kind = OpenMenu;
    MenuCommandCode code = CMD_NONE;
};

// Only for keys of the command route.
CommandKeyAction command_key_action(const KeyEvent& key);

struct TextKeyAction {
    enum Kind {
        Nothing,
        Navigate,    // F1-F4, F8, Shift+arrows: `code` runs in the follow-up
        Command,     // F5-F7: `code` is dispatched as the menu's commands are
        EngineKey,   // `value` to the engine's key entry; `dirties` for Del
        Character,   // `value` to the character entry (only while the record may grow, or
                     // always for Backspace)
        DeleteWord,  // Shift+Del
    };
    Kind kind = Nothing;
    MenuCommandCode code = CMD_NONE;
    int value = 0;
    bool dirties = false;
};

// Only for keys of the text route.
TextKeyAction text_key_action(const KeyEvent& key);

}  // namespace qn
