// FIND WORD and REPLACE WORD: a dialogue of questions, then a search of the current record from
// the cursor or of the whole branch below it, record after record in the order of the tree map.
// A branch search leaves the record where it stopped current, with the navigation path rebuilt to
// lead there through the child links; every record a replacement changed is stored as the walk
// leaves it. Only the two words outlive a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/record_store.h"
#include "store/store_types.h"
#include "text/cursor_state.h"
#include "text/editing_engine.h"
#include "text/record_screen.h"
#include "text/record_view.h"

namespace qn {

inline constexpr std::string_view CASE_QUESTION =
    " Do you want the search to be case sensitive [Y]es or [N]o?";
inline constexpr std::string_view SCOPE_QUESTION =
    " Do you want to search [C]urrent record only or the entire [B]ranch?";
inline constexpr std::string_view ASK_EACH_QUESTION =
    " Do want to be asked permission for each replacement [Y]es or [N]o?";
inline constexpr std::string_view SEARCHING_BANNER =
    "              SEARCHING FOR WORD!             Press [Esc] to stop search.";
inline constexpr std::string_view FULL_BRANCH_QUESTION =
    " THIS RECORD IS FULL, can't add anymore data, continue [Y]es or [N]o?";
inline constexpr std::string_view FULL_RECORD_MESSAGE =
    "  THIS RECORD IS FULL, can't add anymore data.      Press [Enter] to continue.";
inline constexpr std::string_view NO_MATCH_MESSAGE =
    "  COULDN'T FIND A MATCH.          Press [Enter]";
inline constexpr std::string_view REPLACE_QUESTION = "  Found match replace word [Y]es or [N]o?";
inline constexpr std::string_view FIND_QUESTION = "  Found match continue search [Y]es or [N]o?";
inline constexpr std::string_view CONTINUE_SEARCH_QUESTION = " Continue search [Y]es or [N]o?";

// The find word and the replacement word, kept between runs; the input lines start with them.
struct SearchWords {
    std::string& find;
    std::string& replacement;
};

// The current navigation path as the branch walk rebuilds it.
class BranchPath : public PathSteps {
  public:
    virtual void setStep(int level, PathStep step) = 0;
    // The path ends at `level` now; the entry after it is cleared.
    virtual void setLevel(int level) = 0;
};

// What find and replace work with: the current record in the EditBuffer (the view's) and its
// record buffer, the store it came from and goes back to, and the current path.
struct SearchTools {
    EditingEngine& engine;
    RecordView& view;
    CursorState& cursor;
    RecordStore& store;
    RecordBuffer& record;
    BranchPath& path;
};

struct SearchSettings {
    bool replace = false;
    bool caseSensitive = false;
    bool wholeBranch = false;
    bool askEach = true;  // replace only: each replacement needs a yes
};

// The questions and the search; false when the dialogue was left with Esc or the word was empty
// (nothing searched). Afterwards the cursor stands at the last match, or where the search of its
// record began, with its line at window row 1.
bool findOrReplace(SearchTools& tools, SearchWords& words, bool replace);

// The cursor's line at window row 1, the cursor on the first of `length` bytes, those bytes
// highlighted as a match is or painted plainly again.
void showMatchAtCursor(RecordView& view, CursorState& cursor, int length, bool highlighted);

// The search itself, for settings already asked.
void runSearch(SearchTools& tools, const SearchWords& words, const SearchSettings& settings);

}  // namespace qn
