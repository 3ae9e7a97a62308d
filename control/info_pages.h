// The information pages: the DESC, COMMAND and DEMO page sets that the launcher's words ask for,
// each a few full screens paged with Up and Down, and the welcome page that lists those words.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qn {

class Console;
class Printer;

enum class InfoPageSet { Desc, Command, Demo };

// Whether two launcher words are the same, without regard to letter case (ASCII letters only).
bool same_word_ignoring_case(std::string_view a, std::string_view b);

// The page set a launcher word names, compared without regard to letter case.
std::optional<InfoPageSet> info_page_set_for_word(std::string_view word);

// Shows page 1 of the set and reads keys until Esc: Down and Up page without wrapping round, P
// prints the page (without its footer) through the print-screen service. Then the set's closing
// screen is shown and the call returns; the caller ends the program.
void show_info_pages(Console& console, Printer& printer, InfoPageSet set);

// The welcome page: the page words and how to type them, " Press [Enter] to continue", and
// after any key the advice to read the pages before starting the editor. Returns after that.
void show_welcome_page(Console& console);

// The footer of page `pageNumber` (from 1), in code page 437, as written at row 25, column 2.
std::string info_page_footer(int pageNumber);

// The fixed texts, one entry per screen row from row 1, in UTF-8 that code page 437 can show
// (info_page_text.cpp).
using PageText = std::span<const std::string_view>;
std::span<const PageText> info_page_texts(InfoPageSet set);
PageText info_closing_text(InfoPageSet set);
PageText welcome_text();
PageText welcome_second_half_text();

// The code page 437 bytes of a UTF-8 text; nothing when a character has no place in the code
// page or the text is not valid UTF-8.
std::optional<std::string> utf8_to_cp437(std::string_view text);

}  // namespace qn
