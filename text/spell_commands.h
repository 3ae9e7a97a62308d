// SPELL CHECK and SPELL CORRECT over the record being edited. SPELL CHECK walks the words from
// the cursor (F5) or from the start of the record (F6 and the TEXT item): each word the speller
// does not know is shown at the top of the window, highlighted as a find match is, with up to
// nine suggestions to take by their digit, or Ignore (for this run), Add (to the user's words),
// Edit (type the replacement) and Esc. SPELL CORRECT (F7) offers the suggestions for the word
// under or just before the cursor in a box over the text. Replacements go through the edit
// buffer and are reflowed as a replaced word is, so the DirtyFlag and the save rules hold.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "text/command_context.h"
#include "text/speller.h"

namespace qn {

inline constexpr std::string_view NO_DICTIONARY_MESSAGE =
    " No spelling dictionary: install one, such as hunspell-en-us.  Press [Enter]";
// The dictionary named by QUILLNEST_DICT is not there; the name goes in front of the rest.
inline constexpr std::string_view NAMED_DICTIONARY_MISSING =
    " is not installed (QUILLNEST_DICT).  Press [Enter]";
inline constexpr std::string_view SPELLED_CORRECTLY_MESSAGE = " Spelled correctly.  Press [Enter]";
inline constexpr std::string_view NO_SUGGESTIONS_MESSAGE = " No suggestions.  Press [Enter]";
inline constexpr std::string_view NO_WORD_MESSAGE =
    " There is no word at the cursor to correct.  Press [Enter]";
inline constexpr std::string_view WORD_NOT_ADDED_MESSAGE =
    " The word could not be added to COMMON.QNF.  Press [Enter]";
inline constexpr std::string_view SPELL_CHOICES_WRITABLE = "[I]gnore [A]dd [E]dit [Esc]";
inline constexpr std::string_view SPELL_CHOICES_READ_ONLY = "[I]gnore [A]dd [Esc]";

// " Dictionary NAME is not installed (QUILLNEST_DICT).  Press [Enter]", the name cut to fit.
std::string named_dictionary_missing(std::string_view name);

// " Spelling check complete: N words changed.   Press [Enter]"
std::string spelling_complete_message(int changed);

// The speller of one run of the editor: made at the first spelling command (the dictionary is
// large), kept for the run. Until a dictionary is found every command asks again, so one
// installed meanwhile is taken.
class Spelling {
  public:
    Spelling(FileSystem& files, EnvironmentReader environment, std::string userWordsPath);
    ~Spelling();
    // The speller, or nullptr when no dictionary can be found or loaded.
    Speller* speller();
    // What to tell when speller() found none: the dictionary the setting names, when one does.
    std::string missingMessage() const;

  private:
    FileSystem& files_;
    EnvironmentReader environment_;
    std::string userWordsPath_;
    std::unique_ptr<Speller> speller_;
};

enum class SpellFrom { Cursor, RecordStart };

CommandOutcome spell_check(CommandContext& ctx, SpellFrom from);
CommandOutcome spell_correct(CommandContext& ctx);

}  // namespace qn
