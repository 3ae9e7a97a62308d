/*
 * Feeds terminal bytes to the key decoder and compares the key events with those a PC keyboard
 * would give. Most tests are tables run through decode, which feeds the bytes, lets the wait run
 * out and collects the keys. The later tests drive a decoder by hand, because there the split
 * between reads and the moment of flushTimeout decide the result: an incomplete sequence is held
 * back until more bytes or the timeout settle it. Replies from the terminal set fields in
 * replies() and give no keys.
 */
#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace std::string_literals;

// In these tables kind is 0 for no modifier, 1 for Shift, 2 for Ctrl and 3 for Alt. The code has
// the scan code in its high byte and usually the character in its low byte: 0x1E61 is scan code
// 0x1E with a, 0x61.
KeyEvent ev(std::uint16_t kind, int ch, std::uint16_t code) {
    return KeyEvent{kind, static_cast<std::uint8_t>(ch), code};
}

const KeyEvent ESC_KEY = ev(0, 0x1B, 0x011B);
const KeyEvent ENTER = ev(0, 0x0D, 0x1C0D);
const KeyEvent TAB = ev(0, 0x09, 0x0F09);
const KeyEvent BACKSPACE = ev(0, 0x08, 0x0E08);
// These three have the same characters as Backspace, Tab and Enter. Kind and scan code tell them
// apart: 0x0D is 0x1C0D for Enter and 0x320D for Ctrl+M.
const KeyEvent CTRL_H = ev(2, 0x08, 0x2308);
const KeyEvent CTRL_I = ev(2, 0x09, 0x1709);
const KeyEvent CTRL_M = ev(2, 0x0D, 0x320D);
const KeyEvent CTRL_F = ev(2, 0x06, 0x2106);
const KeyEvent UP = ev(0, 0, 0x4800);

// Takes the finished keys out of the queue. Bytes of an incomplete sequence stay in the decoder,
// so a caller that wants them settled must call flushTimeout first.
std::vector<KeyEvent> drain(KeyDecoder& d) {
    std::vector<KeyEvent> keys;
    while (auto k = d.nextKey()) keys.push_back(*k);
    return keys;
}

// Everything the bytes give once the terminal has fallen silent.
std::vector<KeyEvent> decode(const std::string& bytes, DecoderSettings settings = {}) {
    // A new decoder for each input keeps a half-read sequence or an open paste from reaching the
    // next case.
    KeyDecoder d(settings);
    d.feed(bytes);
    d.flushTimeout();
    EXPECT_FALSE(d.waiting());
    return drain(d);
}

std::string describe(const std::vector<KeyEvent>& keys) {
    std::string s;
    char buf[48];
    for (const KeyEvent& k : keys) {
        // The longest entry, with a five-digit kind, takes 20 characters and the terminating zero,
        // well within 48.
        std::snprintf(buf, sizeof buf, "{%d,0x%02X,0x%04X} ", k.kind, k.ch, k.code);
        s += buf;
    }
    // An empty list gets a visible word, so a failure message shows that no key came out.
    return s.empty() ? "(none)" : s;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> keys;
};

void check_table(const std::vector<Case>& cases, DecoderSettings settings = {}) {
    // Comparing descriptions makes a failure list the keys in readable form, all of them at once.
    for (const Case& c : cases) {
        EXPECT_EQ(describe(decode(c.bytes, settings)), describe(c.keys)) << c.what;
    }
}

TEST(KeyDecoderTest, LegacyBytesAndTheAmbiguityRule) {
    // The NUL case needs the s suffix, since a plain literal would end at the zero byte. Alt+1 is
    // written as two literals because a hex escape would take the 1 as a further digit. With
    // several modifiers, kind and code are chosen separately: Ctrl+Alt+F has the kind of Ctrl but
    // the code of Alt.
    check_table({
        {"letter", "a", {ev(0, 'a', 0x1E61)}},
        {"capital counts as Shift", "A", {ev(1, 'A', 0x1E41)}},
        {"shifted symbol", "!", {ev(1, '!', 0x0221)}},
        {"space", " ", {ev(0, ' ', 0x3920)}},
        {"CR is Enter, not Ctrl+M", "\r", {ENTER}},
        {"HT is Tab, not Ctrl+I", "\t", {TAB}},
        {"DEL is Backspace", "\x7f", {BACKSPACE}},
        {"BS is Ctrl+H when erase is DEL", "\b", {CTRL_H}},
        {"Ctrl+F", "\x06", {CTRL_F}},
        {"Ctrl+N", "\x0e", {ev(2, 0x0E, 0x310E)}},
        {"Ctrl+2 as NUL", "\0"s, {ev(2, 0, 0x0300)}},
        {"Ctrl+]", "\x1d", {ev(2, 0x1D, 0x1B1D)}},
        {"Alt+H", "\x1bh", {ev(3, 0, 0x2300)}},
        {"Alt+Shift+H: Shift wins", "\x1bH", {ev(1, 0, 0x2300)}},
        {"Alt+1",
         "\x1b"
         "1",
         {ev(3, 0, 0x7800)}},
        {"Ctrl+Alt+F gives the Alt code", "\x1b\x06", {ev(2, 0, 0x2100)}},
        {"Alt+Backspace", "\x1b\x7f", {ev(3, 0, 0x0E00)}},
        {"Alt+[ after the wait", "\x1b[", {ev(3, 0, 0x1A00)}},
        {"Alt+Shift+P is not a DCS", "\x1bPx", {ev(1, 0, 0x1900), ev(0, 'x', 0x2D78)}},
        {"Esc twice", "\x1b\x1b", {ESC_KEY, ESC_KEY}},
        {"lone Esc after the wait", "\x1b", {ESC_KEY}},
    });
    // With ^H as the erase character, 0x08 is the Backspace key.
    check_table({{"BS is Backspace when erase is BS", "\b", {BACKSPACE}}},
                DecoderSettings{.eraseIsDelete = false});
}

TEST(KeyDecoderTest, CursorAndEditingKeysWithModifiers) {
    // The modifier parameter is 1 plus a sum of 1 for Shift, 2 for Alt and 4 for Ctrl. So 6 is 1 +
    // 1 + 4, Ctrl+Shift, which gives kind 1 with the Ctrl code 0x7400. The cursor report ends in
    // R, a letter that also stands for F3, and must give no key.
    check_table({
        {"CSI Up", "\x1b[A", {UP}},
        {"SS3 Up", "\x1bOA", {UP}},
        {"Home", "\x1b[H", {ev(0, 0, 0x4700)}},
        {"End", "\x1b[F", {ev(0, 0, 0x4F00)}},
        {"Home as CSI 1~", "\x1b[1~", {ev(0, 0, 0x4700)}},
        {"End as CSI 4~ (tmux, screen)", "\x1b[4~", {ev(0, 0, 0x4F00)}},
        {"rxvt Home and End", "\x1b[7~\x1b[8~", {ev(0, 0, 0x4700), ev(0, 0, 0x4F00)}},
        {"Ins", "\x1b[2~", {ev(0, 0, 0x5200)}},
        {"Del", "\x1b[3~", {ev(0, 0, 0x5300)}},
        {"PgUp", "\x1b[5~", {ev(0, 0, 0x4900)}},
        {"PgDn", "\x1b[6~", {ev(0, 0, 0x5100)}},
        // Shift: the extended key with kind 1; the character keeps the keypad digit.
        {"Shift+Right", "\x1b[1;2C", {ev(1, '6', 0x4D00)}},
        {"Shift+Left", "\x1b[1;2D", {ev(1, '4', 0x4B00)}},
        {"Shift+Up", "\x1b[1;2A", {ev(1, '8', 0x4800)}},
        {"Shift+Home", "\x1b[1;2H", {ev(1, '7', 0x4700)}},
        {"Shift+End", "\x1b[1;2F", {ev(1, '1', 0x4F00)}},
        {"Shift+Del", "\x1b[3;2~", {ev(1, '.', 0x5300)}},
        {"Shift+Ins", "\x1b[2;2~", {ev(1, '0', 0x5200)}},
        {"Shift+PgDn", "\x1b[6;2~", {ev(1, '3', 0x5100)}},
        {"rxvt Shift+Right", "\x1b[c", {ev(1, '6', 0x4D00)}},
        {"Ctrl+Left", "\x1b[1;5D", {ev(2, 0, 0x7300)}},
        {"Ctrl+Right", "\x1b[1;5C", {ev(2, 0, 0x7400)}},
        {"Ctrl+Shift+Right: Ctrl code, kind 1", "\x1b[1;6C", {ev(1, 0, 0x7400)}},
        {"Ctrl+PgUp", "\x1b[5;5~", {ev(2, 0, 0x8400)}},
        {"Alt+Up", "\x1b[1;3A", {ev(3, 0, 0x9800)}},
        {"Shift+Tab", "\x1b[Z", {ev(1, 0, 0x0F00)}},
        {"cursor report is not F3", "\x1b[24;80R", {}},
    });
}

TEST(KeyDecoderTest, FunctionKeysInEveryForm) {
    // The numbers before ~ have gaps, so they cannot be turned into function keys by one
    // subtraction: F5 is 15, F8 is 19 and F10 is 21. In the Linux console's form the second [ does
    // not end the sequence; otherwise the letter after it would be typed.
    check_table({
        {"F1 SS3", "\x1bOP", {ev(0, 0, 0x3B00)}},
        {"F4 SS3", "\x1bOS", {ev(0, 0, 0x3E00)}},
        {"F1 CSI (kitty)", "\x1b[P", {ev(0, 0, 0x3B00)}},
        {"Shift+F1 CSI 1;2P", "\x1b[1;2P", {ev(1, 0, 0x5400)}},
        {"Shift+F2 old xterm SS3 2Q", "\x1bO2Q", {ev(1, 0, 0x5500)}},
        {"F3 CSI 13~", "\x1b[13~", {ev(0, 0, 0x3D00)}},
        {"F5", "\x1b[15~", {ev(0, 0, 0x3F00)}},
        {"F8", "\x1b[19~", {ev(0, 0, 0x4200)}},
        {"F10", "\x1b[21~", {ev(0, 0, 0x4400)}},
        {"Shift+F10", "\x1b[21;2~", {ev(1, 0, 0x5D00)}},
        {"Ctrl+F5", "\x1b[15;5~", {ev(2, 0, 0x6200)}},
        {"Alt+F10", "\x1b[21;3~", {ev(3, 0, 0x7100)}},
        {"F12", "\x1b[24~", {ev(0, 0, 0x8600)}},
        {"Linux console F1", "\x1b[[A", {ev(0, 0, 0x3B00)}},
        {"Linux console F5", "\x1b[[E", {ev(0, 0, 0x3F00)}},
        // F13-F20 are how the Linux console and rxvt send Shift+F3 to Shift+F10.
        {"Linux console Shift+F3 as F13", "\x1b[25~", {ev(1, 0, 0x5600)}},
        {"Linux console Shift+F5 as F15", "\x1b[28~", {ev(1, 0, 0x5800)}},
        {"Linux console Shift+F10 as F20", "\x1b[34~", {ev(1, 0, 0x5D00)}},
        {"xterm Ctrl+F20 gives the Ctrl code, kind 1", "\x1b[34;5~", {ev(1, 0, 0x6700)}},
        {"F21 is no PC key", "\x1b[35~", {}},
    });
}

// rxvt marks modified keys by the last byte: $ Shift, ^ Ctrl, @ Ctrl+Shift.
TEST(KeyDecoderTest, RxvtModifiedEditingAndFunctionKeys) {
    // By the general rules for control sequences $ comes before a final byte, so a decoder
    // following them alone would swallow the x in the second-last case. The reply starting with ?
    // still needs that reading, with y as its end.
    check_table({
        {"Shift+Del", "\x1b[3$", {ev(1, '.', 0x5300)}},
        {"Shift+Home", "\x1b[7$", {ev(1, '7', 0x4700)}},
        {"Shift+End", "\x1b[8$", {ev(1, '1', 0x4F00)}},
        {"Ctrl+Home", "\x1b[7^", {ev(2, 0, 0x7700)}},
        {"Ctrl+PgDn", "\x1b[6^", {ev(2, 0, 0x7600)}},
        {"Ctrl+Shift+Del", "\x1b[3@", {ev(1, 0, 0x9300)}},
        {"Ctrl+F5", "\x1b[15^", {ev(2, 0, 0x6200)}},
        {"the next key is not taken as the end of the sequence",
         "\x1b[3$x",
         {ev(1, '.', 0x5300), ev(0, 'x', 0x2D78)}},
        {"a reply with $ is still swallowed", "\x1b[?2026;2$yq", {ev(0, 'q', 0x1071)}},
    });
}

// Where the terminal tells them apart, Ctrl+M, Ctrl+I and Ctrl+H are not Enter, Tab, Backspace.
TEST(KeyDecoderTest, ModifyOtherKeysAndKittyTellCtrlKeysApart) {
    // The xterm form has 27, the modifier and the character; the kitty form has the character and
    // the modifier before u. 133 is 1 + 4 + 128, where 128 is Num Lock and is ignored. After a
    // colon, 2 marks a repeat and counts as a press, and 3 marks a release. Ctrl+Shift+F arrives
    // as F (70) in one form and f (102) in the other, with the same result.
    check_table({
        {"xterm Ctrl+M", "\x1b[27;5;109~", {CTRL_M}},
        {"xterm Ctrl+I", "\x1b[27;5;105~", {CTRL_I}},
        {"xterm Ctrl+H", "\x1b[27;5;104~", {CTRL_H}},
        {"xterm Ctrl+Enter", "\x1b[27;5;13~", {ev(2, 0x0A, 0x1C0A)}},
        {"xterm Shift+Enter", "\x1b[27;2;13~", {ev(1, 0x0D, 0x1C0D)}},
        {"xterm Ctrl+Shift+F", "\x1b[27;6;70~", {ev(1, 0x06, 0x2106)}},
        {"xterm Alt+H", "\x1b[27;3;104~", {ev(3, 0, 0x2300)}},
        {"kitty Esc", "\x1b[27u", {ESC_KEY}},
        {"kitty Ctrl+M", "\x1b[109;5u", {CTRL_M}},
        {"kitty Ctrl+I", "\x1b[105;5u", {CTRL_I}},
        {"kitty Ctrl+H", "\x1b[104;5u", {CTRL_H}},
        {"kitty plain Enter", "\x1b[13u", {ENTER}},
        {"kitty Alt+H", "\x1b[104;3u", {ev(3, 0, 0x2300)}},
        {"kitty Ctrl+Shift+F", "\x1b[102;6u", {ev(1, 0x06, 0x2106)}},
        {"kitty Ctrl with Num Lock on", "\x1b[109;133u", {CTRL_M}},
        {"kitty repeat counts", "\x1b[97;5:2u", {ev(2, 0x01, 0x1E01)}},
        {"kitty release is dropped", "\x1b[104;5:3u", {}},
        {"kitty lone modifier key is dropped", "\x1b[57441;2u", {}},
        {"kitty formatOtherKeys Ctrl+F", "\x1b[102;5u", {CTRL_F}},
        {"Ctrl+1 is no PC key", "\x1b[49;5u", {}},
    });
}

TEST(KeyDecoderTest, KeypadKeysKeepTheirDigit) {
    // The digit 6 and the right arrow share scan code 0x4D. Alone, the digit gives 0x4D36; with
    // Shift the code becomes the arrow's 0x4D00 while the character stays 6.
    check_table({
        {"kitty KP 6", "\x1b[57405u", {ev(0, '6', 0x4D36)}},
        {"kitty Shift+KP 6", "\x1b[57405;2u", {ev(1, '6', 0x4D00)}},
        {"kitty KP Left", "\x1b[57417u", {ev(0, 0, 0x4B00)}},
        {"kitty Shift+KP Left", "\x1b[57417;2u", {ev(1, '4', 0x4B00)}},
        {"kitty Shift+KP Home", "\x1b[57423;2u", {ev(1, '7', 0x4700)}},
        {"kitty KP point", "\x1b[57409u", {ev(0, '.', 0x532E)}},
        {"kitty KP Delete", "\x1b[57426u", {ev(0, 0, 0x5300)}},
        {"kitty KP Enter is Enter", "\x1b[57414u", {ENTER}},
        {"kitty KP Begin", "\x1b[57427u", {ev(0, 0, 0x4C00)}},
        {"application keypad 7", "\x1bOw", {ev(0, '7', 0x4737)}},
        {"application keypad Enter", "\x1bOM", {ENTER}},
        {"application keypad minus", "\x1bOm", {ev(0, '-', 0x4A2D)}},
    });
}

TEST(KeyDecoderTest, PasteAndTypedUnicodeBecomeCp437) {
    // Characters above ASCII have no scan code, so their code is the byte alone, as in 0x0082. In
    // a paste the control byte and the Esc vanish, and the rest of the arrow sequence arrives as
    // plain [ and A. The smiling face would be byte 0x01, a control character, and is dropped. A
    // lead byte without its continuation does not take the following z with it.
    check_table({
        {"paste", "\x1b[200~Hi\x1b[201~", {ev(1, 'H', 0x2348), ev(0, 'i', 0x1769)}},
        {"pasted accents and box lines map, CJK is dropped",
         "\x1b[200~\xc3\xa9\xe2\x94\x80\xe4\xb8\xad\x1b[201~",
         {ev(0, 0x82, 0x0082), ev(0, 0xC4, 0x00C4)}},
        {"pasted line ends are Enter once each",
         "\x1b[200~a\r\nb\nc\r\x1b[201~",
         {ev(0, 'a', 0x1E61), ENTER, ev(0, 'b', 0x3062), ENTER, ev(0, 'c', 0x2E63), ENTER}},
        {"pasted controls and sequences are not commands",
         "\x1b[200~\x06\x1b[A\x1b[201~",
         {ev(0, '[', 0x1A5B), ev(1, 'A', 0x1E41)}},
        {"a pasted smiling face is not a link glyph", "\x1b[200~\xe2\x98\xba\x1b[201~", {}},
        {"typed sharp s", "\xc3\x9f", {ev(0, 0xE1, 0x00E1)}},
        {"typed Greek beta looks like sharp s", "\xce\xb2", {ev(0, 0xE1, 0x00E1)}},
        {"typed euro sign is not in the code page", "\xe2\x82\xac", {}},
        {"no-break space", "\xc2\xa0", {ev(0, 0xFF, 0x00FF)}},
        {"broken UTF-8 is dropped, the rest stays", "\xff\xc3z", {ev(0, 'z', 0x2C7A)}},
        {"overlong UTF-8 is dropped", "\xe0\x80\xafq", {ev(0, 'q', 0x1071)}},
    });
}

TEST(KeyDecoderTest, TerminalRepliesAreSwallowedAndNoted) {
    KeyDecoder d;
    // The letters between the replies mark where each one must end: a byte too many swallowed
    // loses a letter, and one too few adds a stray key.
    d.feed(
        "a\x1b[?1u"
        "b\x1bP>|kitty(0.31.0)\x1b\\"
        "c\x1b[?62;22c"
        "d");
    d.feed("\x1b[?2026;2$y\x1b]11;rgb:0000/0000/0000\x07\x1b[>1;4000;29c\x1b[99Xe");
    EXPECT_EQ(describe(drain(d)),
              describe({ev(0, 'a', 0x1E61), ev(0, 'b', 0x3062), ev(0, 'c', 0x2E63),
                        ev(0, 'd', 0x2064), ev(0, 'e', 0x1265)}));
    EXPECT_TRUE(d.replies().kittyKeyboard);
    EXPECT_EQ(d.replies().kittyFlags, 1);
    EXPECT_TRUE(d.replies().deviceAttributes);
    EXPECT_EQ(d.replies().version, "kitty(0.31.0)");
    EXPECT_FALSE(d.waiting());
}

TEST(KeyDecoderTest, NoKittyReplyWithoutOne) {
    KeyDecoder d;
    // This reply also begins with ?1, but its final c makes it device attributes; a kitty reply
    // ends in u.
    d.feed("\x1b[?1;2c");
    EXPECT_TRUE(d.replies().deviceAttributes);
    EXPECT_FALSE(d.replies().kittyKeyboard);
}

TEST(KeyDecoderTest, LoneEscWaitsForTheTimeoutAndTypeAheadKeepsOrder) {
    KeyDecoder d;
    d.feed("x\x1b");
    EXPECT_TRUE(d.waiting());
    EXPECT_EQ(describe(drain(d)), describe({ev(0, 'x', 0x2D78)}));  // the Esc is held back
    d.feed("[1;");  // a sequence split over reads is still one key
    EXPECT_TRUE(d.waiting());
    EXPECT_FALSE(d.hasKey());
    // The bytes complete Ctrl+Right from the earlier reads, then bring y and a new Esc.
    d.feed("5Cy\x1b");
    // The timeout makes the held Esc a key of its own. Without it, the next Esc would follow
    // directly and h would not stand alone as Alt+H's letter in the same way.
    d.flushTimeout();
    d.feed("\x1bh");
    EXPECT_EQ(describe(drain(d)),
              describe({ev(2, 0, 0x7400), ev(0, 'y', 0x1579), ESC_KEY, ev(3, 0, 0x2300)}));
}

// A reply split by a slow link: once ESC [ and a parameter are in, the rest is waited for much
// longer than a lone Esc, so its tail is never typed.
TEST(KeyDecoderTest, ASequenceUnderWayWaitsLongerThanALoneEsc) {
    KeyDecoder d(DecoderSettings{.eraseIsDelete = true, .escapeWaitMs = 30, .sequenceWaitMs = 900});
    d.feed("\x1b");
    EXPECT_EQ(d.waitMs(), 30);
    d.feed("[");
    EXPECT_EQ(d.waitMs(), 30);  // still maybe Alt+[
    d.feed("?62");
    EXPECT_EQ(d.waitMs(), 900);
    d.feed(";6;9;15;16;17;18;21;22;28c");
    // Had the tail been taken as typing, its digits and semicolons would be waiting here as keys.
    EXPECT_FALSE(d.hasKey());
    EXPECT_TRUE(d.replies().deviceAttributes);
    d.feed("\x1b[?1");
    d.feed("u");
    EXPECT_TRUE(d.replies().kittyKeyboard);
    EXPECT_FALSE(d.waiting());
}

TEST(KeyDecoderTest, APasteCountsTheCharactersItLeavesOut) {
    KeyDecoder d;
    d.feed("\xe2\x82\xac");  // typed, not pasted: left out silently
    EXPECT_EQ(d.takeDroppedPaste(), 0);
    // The euro sign and the emoji are left out and counted, making 2, while the last letter has a
    // byte in the code page and is kept.
    d.feed("\x1b[200~5\xe2\x82\xac and \xf0\x9f\x98\x80 caf\xc3\xa9");
    EXPECT_EQ(d.takeDroppedPaste(), 0);  // told of when the paste has ended
    d.feed("\x1b[201~");
    EXPECT_EQ(d.takeDroppedPaste(), 2);
    // Taking the count resets it, so one paste is not reported twice.
    EXPECT_EQ(d.takeDroppedPaste(), 0);
    EXPECT_EQ(drain(d).size(), 11u);  // "5 and  caf" and the \x82 of é
}

TEST(KeyDecoderTest, TimeoutDropsAnUnfinishedSequence) {
    KeyDecoder d;
    d.feed("\x1b[1;5");
    // Unlike a lone Esc, which becomes a key, this started sequence is thrown away whole, and the
    // q after it is read afresh.
    d.flushTimeout();
    d.feed("q");
    EXPECT_EQ(describe(drain(d)), describe({ev(0, 'q', 0x1071)}));
}

// A paste whose end marker never comes must not swallow the keyboard: Esc after the wait ends it.
TEST(KeyDecoderTest, EscEndsAPasteWhoseEndGotLost) {
    KeyDecoder d;
    // The 0x06 inside the paste is dropped, while the same byte after the paste gives Ctrl+F, so
    // exactly one may appear in the result.
    d.feed("\x1b[200~ab\x06");
    EXPECT_TRUE(d.inPaste());
    d.feed("\x1b");
    d.flushTimeout();
    EXPECT_FALSE(d.inPaste());
    d.feed("\x06");
    EXPECT_EQ(describe(drain(d)),
              describe({ev(0, 'a', 0x1E61), ev(0, 'b', 0x3062), ESC_KEY, CTRL_F}));
}

TEST(KeyDecoderTest, PasteEndSplitOverReads) {
    KeyDecoder d;
    // The cut falls inside the end marker. Its first part must be held, neither typed nor dropped,
    // until 1~ completes it; the Ctrl+F that follows proves that the paste is over.
    d.feed("\x1b[200~z\x1b[20");
    EXPECT_TRUE(d.waiting());
    d.feed("1~\x06");
    EXPECT_EQ(describe(drain(d)), describe({ev(0, 'z', 0x2C7A), CTRL_F}));
}

TEST(KeyDecoderTest, OverlongJunkIsDroppedWithoutWaitingForever) {
    KeyDecoder d;
    // Both inputs lack a final byte, so it must be their length that ends the waiting;
    // flushTimeout is not called here.
    d.feed("\x1b[" + std::string(100, '1'));
    EXPECT_FALSE(d.waiting());
    d.feed("\x1bP1$r" + std::string(5000, 'x'));
    EXPECT_FALSE(d.waiting());
    d.feed("k");
    // What the junk leaves behind is at worst typed text, never a hang.
    const auto keys = drain(d);
    // An ASSERT stops the test at this point, because back() on an empty vector is undefined.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), ev(0, 'k', 0x256B));
}

}  // namespace
}  // namespace qn
