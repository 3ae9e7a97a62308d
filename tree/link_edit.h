// Link edits shared by the link commands and by pick / move / copy: a link's entry put into the
// link list at the place of its ordinal or taken out of it, in the record being edited (an
// EditBuffer) or in a stored record's text, and what such a change does to the ordinals that
// name the other links of the same record (the picked link, the steps of both paths).
//
// Entries and glyphs are matched by counting within their class, so a link put in or taken out
// renumbers every later link of its class in that record: +k for the k-th child glyph, -k for
// the k-th cross-reference-or-program glyph.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "state/navigation_path.h"
#include "store/store_types.h"
#include "text/edit_buffer.h"
#include "text/record_text.h"

namespace qn {

// The ordinal class of a kind: +1 child, -1 cross-reference or program.
constexpr int ordinal_sign(LinkKind kind) {
    return kind == LinkKind::Child ? 1 : -1;
}
constexpr std::uint8_t glyph_of(LinkKind kind) {
    return kind == LinkKind::Child            ? CHILD_GLYPH
           : kind == LinkKind::CrossReference ? XREF_GLYPH
                                              : PROGRAM_GLYPH;
}

// The ordinal a glyph of `kind` gets when it is put in just before the cursor (in the body).
int new_link_ordinal(const EditBuffer& buffer, LinkKind kind);

// Puts `entry` into the link list where the link of `ordinal` (of the entry's class) belongs:
// before the entry that has that ordinal now, or after the last entry of its class. The cursor
// stays on its byte. False, and nothing changed, when the text would not fit.
bool insert_link_entry(EditBuffer& buffer, int ordinal, const LinkEntry& entry);

// Takes the entry of `ordinal` out of the link list; the cursor stays on its byte. The entry as
// it stood, or nothing (and no change) when the list holds no entry for the ordinal. An entry
// whose digits are no record number comes back with target 0.
std::optional<LinkEntry> remove_link_entry(EditBuffer& buffer, int ordinal);

// The same edits on a stored RecordText (no terminator), for a record other than the current
// one; the text must hold a BODY_MARK.
// Puts the glyph of entry.kind at body offset `bodyOffset` (clamped to the body) and its entry
// at the glyph's ordinal place: that ordinal, or 0 (text unchanged) when the text would grow
// past RECORD_TEXT_CAPACITY.
int insert_link(std::string& text, std::size_t bodyOffset, const LinkEntry& entry);
// Takes out the glyph of `ordinal` and its entry. Nothing (text unchanged) when the body has no
// such glyph; a glyph without an entry is taken out alone and comes back as an entry of its
// kind with target 0.
std::optional<LinkEntry> remove_link(std::string& text, int ordinal);
// Takes out the link whose child entry names `child`: the entry and, when the body has it, its
// glyph. The ordinal the link had, or 0 (text unchanged) when no child entry names it.
int remove_child_link(std::string& text, RecordNumber child);

// One link put into or taken out of `holder`, as seen by every other ordinal of that record.
struct LinkChange {
    RecordNumber holder;
    int ordinal = 0;  // of the link put in or taken out
    bool removed = false;

    // The ordinal that link `ordinal` of `record` has after the change: the same for another
    // record, another class or an earlier link; 0 when it named the link taken out.
    int renumber(RecordNumber record, int ordinal) const;
};

// Renumbers the steps of a navigation path (anything with level(), step(l) and setStep(l, s)):
// every step at the holder, at any level, keeps naming the link it named. A step left by GO TO
// PICKED holds a body offset and stays.
// A step that named a link taken out keeps ordinal 0.
template <typename Path>
void renumber_path(Path& path, const LinkChange& change) {
    for (int level = 0; level <= path.level(); ++level) {
        PathStep s = path.step(level);
        if (s.byPicked || s.record != change.holder) continue;
        const int ordinal = change.renumber(change.holder, s.value);
        if (ordinal == s.value) continue;
        s.value = static_cast<std::int16_t>(ordinal);
        path.setStep(level, s);
    }
}

// The picked link (holder, target, ordinal) follows the change; picking the link taken out
// clears it.
template <typename Picked>
void renumber_picked(Picked& picked, const LinkChange& change) {
    if (!picked.picked() || picked.holder != change.holder) return;
    const int ordinal = change.renumber(picked.holder, picked.ordinal);
    if (ordinal == 0) {
        picked = Picked{};
        return;
    }
    picked.ordinal = static_cast<decltype(picked.ordinal)>(ordinal);
}

}  // namespace qn
