// qndoc export: a branch (an Outline) as Markdown, OPML 2.0, one HTML page or the print-out's
// plain listing, all in UTF-8 with the code page's characters as their Unicode counterparts.
//
// Markdown and OPML are written so that qndoc import reads them back into the same tree and
// texts. Markdown: a heading per record, its text the record's first line (a record deeper than
// six levels is a bold paragraph instead), each with the anchor "r" + record number; the rest
// of the body as paragraphs (a hard line end ends the line with a backslash, an empty line
// between two paragraphs); a child link or a cross-reference is a link to its record's anchor,
// a program link its command in code quotes. OPML: an outline element per record, its first line
// in `text`, the rest in `_note`, glyphs as the characters the editor shows for them, and the
// links' targets in the element's own `_qnId` / `_qnLinks` / `_qnCommands` attributes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/outline.h"
#include "state/print_characters.h"

namespace qn {

enum class ExportFormat { Markdown, Opml, Html, Text, Json };

std::optional<ExportFormat> export_format_named(std::string_view name);

// The first line of a Markdown file qndoc wrote: the importer reads its code quotes as program
// links only after it.
inline constexpr std::string_view MARKDOWN_MARK = "<!-- Quillnest outline, written by qndoc";
// Between a heading and its body stands an empty line, as most records have it; a comment after
// the heading says where the first line ended otherwise: with a soft line end (where a space
// stood, the paragraph goes on) or with a single hard one.
inline constexpr std::string_view MARKDOWN_GOES_ON = "<!-- goes on -->";
inline constexpr std::string_view MARKDOWN_NEXT_LINE = "<!-- next line -->";

std::string export_markdown(const Outline& outline);
std::string export_opml(const Outline& outline);
std::string export_html(const Outline& outline);
std::string export_text(const Outline& outline, const PrintCharacters& characters);

}  // namespace qn
