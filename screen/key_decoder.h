// Terminal input bytes in, PC key events out. Pure: no clock and no terminal; the caller feeds
// what it read, takes the keys, and calls flushTimeout() when waiting() was true and no byte came
// for escapeWaitMs (that is how a lone Esc is told from the start of a sequence).
//
// Accepted forms: legacy control bytes (0x0D Enter, 0x09 Tab, 0x7F Backspace; 0x08 is Ctrl+H when
// the terminal's erase character is 0x7F, else Backspace), ESC + key for Alt, CSI 1;m A-D/E/H/F,
// SS3 A-D/H/F and P-S, CSI n;m ~, CSI 1;m P-S, the Linux console's CSI [ A-E, rxvt's CSI n $, ^
// and @ (Shift, Ctrl, Ctrl+Shift), CSI 27;m;c ~ (xterm modifyOtherKeys), CSI c;m[:e] u (kitty;
// keypad codes 57399-57427), CSI Z, SS3 p-y and the other application keypad keys. m - 1 is a
// bit mask: Shift 1, Alt 2, Ctrl 4.
// Bracketed paste (CSI 200~ ... CSI 201~) gives its text as typed characters; UTF-8 text,
// pasted or typed, becomes the cp437 byte that shows it, and characters outside the code page
// are dropped. Terminal replies (kitty flags, XTVERSION, device attributes, anything unknown) are
// swallowed and noted in replies().
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "screen/key_event.h"

namespace qn {

struct DecoderSettings {
    // The terminal's erase character is 0x7F, so 0x08 can only be Ctrl+H.
    bool eraseIsDelete = true;
    // How long a lone ESC waits for a following byte before it counts as the Esc key.
    int escapeWaitMs = 30;
    // How long a sequence already under way (ESC [ and more) waits for its final byte: a
    // terminal reply or a key that a slow link split in two, never typed text.
    int sequenceWaitMs = 1000;
};

// What the terminal told about itself in its replies to the start-up probe.
struct TerminalReplies {
    bool kittyKeyboard = false;  // CSI ? flags u
    int kittyFlags = 0;
    bool deviceAttributes = false;  // CSI ? ... c, the primary device attributes
    std::string version;            // DCS >| text ST (XTVERSION)
};

class KeyDecoder {
  public:
    explicit KeyDecoder(DecoderSettings settings = {}) : settings_(settings) {}

    const DecoderSettings& settings() const { return settings_; }
    void setSettings(DecoderSettings settings) { settings_ = settings; }

    // Decodes the bytes; keys become available in the order they were typed.
    void feed(std::string_view bytes);

    bool hasKey() const { return !keys_.empty(); }
    std::optional<KeyEvent> nextKey();

    // Bytes of an unfinished sequence are held back (a lone ESC, a split sequence).
    bool waiting() const { return !pending_.empty(); }
    // How long the held-back bytes may wait for more before flushTimeout() is due.
    int waitMs() const;
    // The wait is over: a lone ESC becomes Esc, ESC + one byte becomes Alt+that key, any other
    // unfinished sequence is dropped. Inside a paste, a lone ESC also ends the paste, so that
    // a lost end marker cannot swallow the keyboard.
    void flushTimeout();

    const TerminalReplies& replies() const { return replies_; }
    // The characters left out of the pastes that ended since the last call (the code page
    // lacks them); then 0 until another paste leaves some out.
    int takeDroppedPaste() {
        const int n = pasteDropped_;
        pasteDropped_ = 0;
        return n;
    }
    bool inPaste() const { return inPaste_; }

  private:
    enum class Status { Key, Skip, NeedMore };
    struct Step {
        Status status = Status::Skip;
        std::size_t length = 0;
        std::optional<KeyEvent> key;

        static Step more() { return Step{Status::NeedMore, 0, std::nullopt}; }
        static Step skip(std::size_t n) { return Step{Status::Skip, n, std::nullopt}; }
        // A key, or nothing when the bytes name a key the PC keyboard lacks.
        static Step of(std::size_t n, std::optional<KeyEvent> key) {
            return Step{key ? Status::Key : Status::Skip, n, key};
        }
    };

    void process(bool timedOut);
    Step parse(std::string_view s, bool timedOut);
    Step parseEscape(std::string_view s, bool timedOut);
    Step parseCsi(std::string_view s);
    Step parseSs3(std::string_view s);
    Step parseString(std::string_view s, bool isDcs);
    Step parseText(std::string_view s);
    Step parsePaste(std::string_view s, bool timedOut);

    DecoderSettings settings_;
    std::string pending_;
    std::deque<KeyEvent> keys_;
    TerminalReplies replies_;
    bool inPaste_ = false;
    bool pasteAfterCr_ = false;  // a pasted CR LF is one Enter
    int droppedInPaste_ = 0;     // left out of the paste under way
    int pasteDropped_ = 0;       // left out of the pastes that ended
};

}  // namespace qn
