/*
 * Finds and sets the NUL that ends the text in a record's fixed area, and counts the record's
 * blocks from its zero-ended continuation list.
 */
#include "store/store_types.h"

#include <algorithm>
#include <cstring>

namespace qn {

int RecordBuffer::textLength() const {
    const void* nul = std::memchr(text.data(), 0, text.size());
    return nul ? static_cast<int>(static_cast<const std::uint8_t*>(nul) - text.data())
               : static_cast<int>(text.size());
}

std::string_view RecordBuffer::textView() const {
    return {reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(textLength())};
}

void RecordBuffer::setText(std::string_view bytes) {
    // One byte is kept back for the NUL, so at most 15099 bytes are copied; a longer text is cut
    // silently.
    std::size_t n = std::min(bytes.size(), text.size() - 1);
    std::memcpy(text.data(), bytes.data(), n);
    text[n] = 0;
}

int RecordBuffer::blockCount() const {
    int n = 0;
    while (n < MAX_CONTINUATIONS && continuation[n].value != 0) ++n;
    return n + 1;
}

}  // namespace qn
