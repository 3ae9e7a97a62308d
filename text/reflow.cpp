#include "text/reflow.h"

#include "text/record_text.h"

namespace qn {

ReflowResult reflowParagraph(EditBuffer& buffer, int lineStart, ReflowMode mode) {
    ReflowResult result;
    const int start = lineStart - 1;  // the line end before the line, never changed
    const int last = buffer.rightLength() - 1;
    int s = start;          // the last break candidate
    int lineBegin = start;  // the break before the line being built
    int count = 0;          // bytes of the line being built, the byte under the walk included
    int second = 0;         // bytes since the last candidate
    auto setByte = [&](int offset, std::uint8_t b) {
        if (buffer.byteAt(offset) == b) return;
        result.lineChange += b == SOFT_BREAK ? 1 : -1;
        buffer.replaceAt(offset, b);
        result.changed = true;
        result.lastChanged = offset;
    };
    // The line up to the candidate would pass 75 characters: break at the previous candidate.
    auto breakAtS = [&] {
        if (s != start) setByte(s, SOFT_BREAK);
    };
    auto joinAtS = [&] {
        if (s != start && buffer.byteAt(s) == SOFT_BREAK) {
            setByte(s, ' ');
            result.joined = true;
        }
    };
    for (int k = lineStart; k <= last; ++k) {
        const std::uint8_t b = buffer.byteAt(k);
        ++count;
        ++second;
        if (k == last || b == HARD_BREAK || b == END_MARK) {
            if (count > LINE_WIDTH)
                breakAtS();
            else
                joinAtS();
            break;
        }
        if (b != ' ' && b != SOFT_BREAK) continue;
        // A space just before a line end is no place to break while the line has another one:
        // the line would end there and leave an empty line, or one starting with a space, below.
        if (b == ' ' && isLineEnd(buffer.byteAt(k + 1)) && s != lineBegin) continue;
        if (count > LINE_WIDTH) {
            breakAtS();
            if (mode == ReflowMode::FirstBreakOnly && !result.joined) break;
            count = second;
            lineBegin = s;
        } else {
            joinAtS();
        }
        s = k;
        second = 0;
    }
    return result;
}

}  // namespace qn
