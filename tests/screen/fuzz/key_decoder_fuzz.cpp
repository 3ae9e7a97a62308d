// Arbitrary terminal input, fed in arbitrary pieces with waits between some of them: the decoder
// must never crash, never hold bytes after a wait, and only give key events the PC could give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the piece size and which pieces end with a wait.
    const std::size_t piece = 1 + data[0] % 16;
    const bool eraseIsDelete = data[0] & 0x80;
    qn::KeyDecoder decoder(qn::DecoderSettings{.eraseIsDelete = eraseIsDelete, .escapeWaitMs = 30});
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    for (std::size_t at = 0, n = 0; at < input.size(); at += piece, ++n) {
        decoder.feed(input.substr(at, piece));
        if ((n + data[0]) % 3 == 0) {
            decoder.flushTimeout();
            if (decoder.waiting()) std::abort();
        }
    }
    decoder.flushTimeout();
    if (decoder.waiting()) std::abort();
    while (auto key = decoder.nextKey()) {
        if (key->kind > qn::KIND_ALT || key->code == 0) std::abort();
        // The character is the code's low byte, except that Shift with a keypad key keeps the
        // digit on an extended code.
        const bool keypadDigit = key->kind == qn::KIND_SHIFT && key->extended();
        if (key->ch != (key->code & 0xFF) && !keypadDigit) std::abort();
    }
    return 0;
}
