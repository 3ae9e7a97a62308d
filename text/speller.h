// The spelling checker behind SPELL CHECK and SPELL CORRECT: a Hunspell dictionary of the
// system, chosen by QUILLNEST_DICT or the locale, and the user's own words in COMMON.QNF. Words
// come and go in code page 437, as the record holds them; the dictionary's own encoding is the
// speller's business. Loading is slow (a large word list), so the editor makes one speller at the
// first spelling command and keeps it for the run.
#pragma once

#include <iconv.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace qn {

class FileSystem;

inline constexpr const char* USER_WORDS_FILE = "COMMON.QNF";
inline constexpr int MAX_SUGGESTIONS = 9;

// Reads an environment variable: its value, or nothing when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
EnvironmentReader process_environment();

struct DictionaryFiles {
    std::string name;  // "en_US"
    std::string affix;
    std::string words;
};

// The dictionary names to try in order: QUILLNEST_DICT alone when it is set; else the language
// of LC_ALL, LC_MESSAGES or LANG (the first that names one), then en_US.
std::vector<std::string> dictionary_names(const EnvironmentReader& env);
// The folders Hunspell dictionaries usually live in: those of DICPATH, the user's own, then the
// system's.
std::vector<std::string> dictionary_folders(const EnvironmentReader& env);
// The first name of `names` whose .aff and .dic both stand in one of `folders`. Hunspell reads
// them itself, from the system's disk, so that is where they are looked for.
std::optional<DictionaryFiles> find_dictionary(const std::vector<std::string>& names,
                                               const std::vector<std::string>& folders);

class Speller {
  public:
    // The speller over the dictionary, with the user's words read through `files` from
    // `userWordsPath` (a missing file is an empty list). Nothing when the dictionary cannot be
    // loaded.
    static std::unique_ptr<Speller> open(FileSystem& files, const DictionaryFiles& dictionary,
                                         std::string userWordsPath);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    // Known to the dictionary, the user's list or this run's ignored words.
    bool known(std::string_view word) const;
    // Up to MAX_SUGGESTIONS replacements that code page 437 can hold, best first.
    std::vector<std::string> suggest(std::string_view word) const;
    // Passed over for the rest of the run.
    void ignore(std::string_view word);
    // Known from now on, and appended to the user's words file; false when the file could not
    // be written (the word is still known for this run).
    bool add(std::string_view word);

  private:
    Speller(FileSystem& files, std::unique_ptr<Hunspell> hunspell, std::string userWordsPath);
    void read_user_words();
    std::optional<std::string> to_dictionary(std::string_view word) const;
    std::optional<std::string> from_dictionary(std::string_view word) const;

    FileSystem& files_;
    std::unique_ptr<Hunspell> hunspell_;
    iconv_t toDictionary_;  // code page 437 to the dictionary's encoding
    iconv_t fromDictionary_;
    std::string userWordsPath_;
    std::set<std::string, std::less<>> userWords_;
    std::set<std::string, std::less<>> ignored_;
};

}  // namespace qn
