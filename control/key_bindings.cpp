/*
 * Turns a key event into a route and then into one action, keeping no state. key_route has to be
 * asked first, since command_key_action and text_key_action each assume a key of their own route
 * and do not check it. The text side splits again into shifted, plain extended and character keys,
 * and small builders fill in the action's fields, including whether the key dirties the record.
 */
#include "control/key_bindings.h"

#include "menu/ring_menu.h"
#include "text/editing_engine.h"

namespace qn {

namespace {

constexpr std::uint8_t SCAN_H = 0x23;

TextKeyAction navigate(MenuCommandCode code) {
    return {TextKeyAction::Navigate, code, 0, false};
}
TextKeyAction command(MenuCommandCode code) {
    return {TextKeyAction::Command, code, 0, false};
}
TextKeyAction engineKey(int value, bool dirties = false) {
    return {TextKeyAction::EngineKey, CMD_NONE, value, dirties};
}
TextKeyAction character(std::uint8_t ch) {
    return {TextKeyAction::Character, CMD_NONE, ch, true};
}

TextKeyAction plainExtended(const KeyEvent& key) {
    switch (key.code) {
        case key::F1:
            return navigate(CMD_OTHER_PATH);
        case key::F2:
            return navigate(CMD_EQUATE_PATHS);
        case key::F3:
            return navigate(CMD_STATUS_LINE);
        case key::F4:
            return navigate(CMD_FULL_HALF_SCREEN);
        case key::F8:
            return navigate(CMD_COLOR_BW);
        case key::F5:
            return command(CMD_SPELL_CHECK_FROM_CURSOR);
        case key::F6:
            return command(CMD_SPELL_CHECK);
        case key::F7:
            return command(CMD_SPELL_CORRECT);
        case key::F10:
            return engineKey(KEY_VALUE_TEXT_START);
        case key::DEL:
            return engineKey(KEY_VALUE_DEL, true);
        default:
            // Extended keys without a case of their own go to the engine as their scan code and do
            // not dirty the record.
            return engineKey(key.scan());
    }
}

TextKeyAction shifted(const KeyEvent& key) {
    if (key.extended()) {
        switch (key.code) {
            case key::UP:
                return navigate(CMD_UP_LINK);
            case key::DOWN:
                return navigate(CMD_DOWN_LINK);
            case key::LEFT:
                return navigate(CMD_PREV_RECORD);
            case key::RIGHT:
                return navigate(CMD_NEXT_RECORD);
            case key::HOME:
                return engineKey(KEY_VALUE_TEXT_START);
            case key::END:
            case key::SHIFT_F10:
                return engineKey(KEY_VALUE_TEXT_END);
            case key::DEL:
                return {TextKeyAction::DeleteWord, CMD_NONE, 0, true};
            default:
                break;
        }
    }
    // Reached by shifted characters and also by extended keys not listed above, which leave the
    // switch by its default.
    return character(key.ch);
}

}  // namespace

KeyRoute key_route(const KeyEvent& key) {
    if (key.code == key::ESC || key.kind == KIND_CTRL || key.kind == KIND_ALT)
        return KeyRoute::Command;
    return KeyRoute::Text;
}

CommandKeyAction command_key_action(const KeyEvent& key) {
    // Alt+H is held back here so that it falls through to OpenMenu; other Alt keys are looked up
    // by scan code.
    if (key.kind == KIND_ALT && key.scan() != SCAN_H)
        return {CommandKeyAction::Dispatch, alt_shortcut_code(key.scan())};
    if (key.kind == KIND_CTRL && key.code == key::CTRL_LEFT) return {CommandKeyAction::WordLeft};
    if (key.kind == KIND_CTRL && key.code == key::CTRL_RIGHT) return {CommandKeyAction::WordRight};
    return {CommandKeyAction::OpenMenu};
}

TextKeyAction text_key_action(const KeyEvent& key) {
    // Shift is tested before extended: Shift+Up is extended too, and plainExtended, which has no
    // case for it, would send it to the engine instead of returning CMD_UP_LINK.
    if (key.kind == KIND_SHIFT) return shifted(key);
    if (key.extended()) return plainExtended(key);
    return character(key.ch);
}

}  // namespace qn
