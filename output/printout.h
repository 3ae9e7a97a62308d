// The print-out's layout on the printer: the four-blank margin, record headers of two dashed
// lines round the label, record bodies with their glyphs as print characters, the cover page,
// and pages of 56 to 60 lines ended by form feeds. The listing never breaks a body line itself.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "output/printer.h"
#include "state/print_characters.h"

namespace qn {

inline constexpr int HEADER_PAGE_END = 56;  // a header starts a new page from this line on
inline constexpr int PAGE_LINES = 60;
inline constexpr int LABEL_WIDTH = 75;

class PrintoutWriter {
  public:
    // `keepGoing` runs after every body character and returns false to stop the print-out
    // (the user's Esc and answer).
    PrintoutWriter(Printer& printer, const PrintCharacters& characters,
                   std::function<bool()> keepGoing);

    // The document's name as it stands after "PRINT OUT OF:", upper case.
    void coverPage(std::string_view documentName);
    void header(std::span<const int> label);
    // The body bytes (after the BODY_MARK, up to the end of the text).
    void body(std::string_view body);
    void endLine();

    bool stopped() const { return stopped_ || printer_.abandoned(); }
    int pageLine() const { return pageLine_; }

  private:
    void margin() { printer_.putString("    "); }
    void newPage();
    void newPageAtEnd();

    Printer& printer_;
    const PrintCharacters& characters_;
    std::function<bool()> keepGoing_;
    int pageLine_ = 1;
    bool stopped_ = false;
};

}  // namespace qn
