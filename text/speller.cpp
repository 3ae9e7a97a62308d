/*
 * Finds a Hunspell dictionary on disk, loads it, and answers whether a word is known and what
 * could replace it. The names and folders drawn from the environment go to find_dictionary, and
 * the pair of files it picks goes to Speller::open, which then reads the user's list. Words pass
 * through one of two iconv descriptors on the way into and out of Hunspell, while the user and
 * ignored sets hold the record's own bytes. The descriptors keep state between calls, so one
 * Speller must not be used from two threads at once.
 */
#include "text/speller.h"

#include <iconv.h>
#include <hunspell/hunspell.hxx>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/file_system.h"

namespace qn {

namespace {

// The language part of a locale name ("de_DE.UTF-8@euro" gives "de_DE"); nothing for the C
// locale.
std::optional<std::string> locale_language(const std::string& locale) {
    // Without a dot or at sign the search gives npos and the whole name is kept. "C.UTF-8" is cut
    // to "C" and so names no language.
    const std::string language = locale.substr(0, locale.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") return std::nullopt;
    return language;
}

// The error_code overload makes an unreadable or missing path count as no file instead of
// throwing.
bool is_file(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Converts with an open descriptor; nothing when a character has no place in the target.
std::optional<std::string> convert(iconv_t cd, std::string_view text) {
    // iconv_open marks failure with -1, and the constructor stores that value as it is, so each
    // conversion tests for it here.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    std::string in(text);
    // Four bytes of room for each byte of input, and a few to spare. If that still ran out, iconv
    // would fail and the caller would get nothing, not a shortened word.
    std::string out(text.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // outLeft counts the bytes iconv did not use, so this drops the zero padding at the end.
    out.resize(out.size() - outLeft);
    return out;
}

constexpr const char* RECORD_ENCODING = "CP437";

}  // namespace

// The value is copied at once because the pointer from getenv may stop being valid when the
// environment changes.
EnvironmentReader process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

// A non-empty QUILLNEST_DICT is the sole candidate, with no fallback to en_US. Otherwise
// LANG=de_DE.UTF-8 gives de_DE, en_US, and LANG=en_US.UTF-8 gives en_US once.
std::vector<std::string> dictionary_names(const EnvironmentReader& env) {
    if (auto chosen = env("QUILLNEST_DICT"); chosen && !chosen->empty()) return {*chosen};
    std::vector<std::string> names;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const auto value = env(variable);
        if (!value || value->empty()) continue;
        if (auto language = locale_language(*value)) names.push_back(*language);
        // The first variable that is set and not empty decides, even when it names no language:
        // LC_ALL=C with LANG=de_DE leaves just en_US.
        break;
    }
    if (names.empty() || names.front() != "en_US") names.push_back("en_US");
    return names;
}

std::vector<std::string> dictionary_folders(const EnvironmentReader& env) {
    std::vector<std::string> folders;
    if (auto dicpath = env("DICPATH")) {
        std::size_t start = 0;
        while (start <= dicpath->size()) {
            // After the last colon find gives npos, which min turns into the end of the string.
            // The next start is then past the end, which stops the loop. "/a::/b" gives /a and /b,
            // the empty piece being skipped.
            const std::size_t end = std::min(dicpath->find(':', start), dicpath->size());
            if (end > start) folders.push_back(dicpath->substr(start, end - start));
            start = end + 1;
        }
    }
    if (auto home = env("HOME"); home && !home->empty())
        folders.push_back(*home + "/.local/share/hunspell");
    for (const char* folder : {"/usr/local/share/hunspell", "/usr/share/hunspell",
                               "/usr/share/myspell", "/usr/share/myspell/dicts"})
        folders.emplace_back(folder);
    return folders;
}

std::optional<DictionaryFiles> find_dictionary(const std::vector<std::string>& names,
                                               const std::vector<std::string>& folders) {
    // Names are the outer loop, so a preferred name in the last folder wins over a later name in
    // the first.
    for (const std::string& name : names) {
        // A name is a file name, never a path: a setting must not lead elsewhere.
        if (name.find('/') != std::string::npos || name.starts_with('.')) continue;
        for (const std::string& folder : folders) {
            const std::string base = folder + "/" + name;
            if (is_file(base + ".aff") && is_file(base + ".dic"))
                return DictionaryFiles{name, base + ".aff", base + ".dic"};
        }
    }
    return std::nullopt;
}

Speller::Speller(FileSystem& files, std::unique_ptr<Hunspell> hunspell, std::string userWordsPath)
    : files_(files), hunspell_(std::move(hunspell)), userWordsPath_(std::move(userWordsPath)) {
    // Hunspell names its encodings as iconv does (UTF-8, ISO8859-1, KOI8-R...).
    const std::string encoding = hunspell_->get_dict_encoding();
    // Hunspell must be loaded by now, as the encoding comes from the dictionary. iconv_open takes
    // the target first and the source second.
    toDictionary_ = iconv_open(encoding.c_str(), RECORD_ENCODING);
    fromDictionary_ = iconv_open(RECORD_ENCODING, encoding.c_str());
}

Speller::~Speller() {
    for (iconv_t cd : {toDictionary_, fromDictionary_})
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

std::unique_ptr<Speller> Speller::open(FileSystem& files, const DictionaryFiles& dictionary,
                                       std::string userWordsPath) {
    // Both files are tested again because they may have gone since find_dictionary saw them.
    if (!is_file(dictionary.affix) || !is_file(dictionary.words)) return nullptr;
    auto hunspell = std::make_unique<Hunspell>(dictionary.affix.c_str(), dictionary.words.c_str());
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Speller> speller(
        new Speller(files, std::move(hunspell), std::move(userWordsPath)));
    speller->read_user_words();
    return speller;
}

void Speller::read_user_words() {
    const int fd = files_.open(userWordsPath_, OpenMode::READ_ONLY);
    if (fd < 0) return;
    std::string content;
    char chunk[4096];
    off_t offset = 0;
    for (;;) {
        // A read error ends the loop just as the end of the file does, and the words read so far
        // are kept.
        const ssize_t got = files_.pread(fd, chunk, sizeof chunk, offset);
        if (got <= 0) break;
        content.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
    files_.close(fd);
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        // A last line without a newline still counts as a word.
        if (end == std::string::npos) end = content.size();
        std::string word = content.substr(start, end - start);
        // Lines ended by CR LF would otherwise keep the CR and match no word of a record.
        if (!word.empty() && word.back() == '\r') word.pop_back();
        if (!word.empty()) userWords_.insert(std::move(word));
        start = end + 1;
    }
}

std::optional<std::string> Speller::to_dictionary(std::string_view word) const {
    return convert(toDictionary_, word);
}

std::optional<std::string> Speller::from_dictionary(std::string_view word) const {
    return convert(fromDictionary_, word);
}

bool Speller::known(std::string_view word) const {
    // Both sets are looked up byte for byte, so case matters here. They come first, which lets a
    // word the dictionary's encoding cannot hold still be known once added or ignored.
    if (userWords_.contains(word) || ignored_.contains(word)) return true;
    const auto encoded = to_dictionary(word);
    return encoded && hunspell_->spell(*encoded);
}

std::vector<std::string> Speller::suggest(std::string_view word) const {
    std::vector<std::string> result;
    const auto encoded = to_dictionary(word);
    if (!encoded) return result;
    for (const std::string& suggestion : hunspell_->suggest(*encoded)) {
        // A suggestion that code page 437 cannot hold is skipped and does not use up one of the
        // MAX_SUGGESTIONS places.
        auto inRecord = from_dictionary(suggestion);
        if (!inRecord || inRecord->empty()) continue;
        result.push_back(std::move(*inRecord));
        if (static_cast<int>(result.size()) == MAX_SUGGESTIONS) break;
    }
    return result;
}

void Speller::ignore(std::string_view word) {
    ignored_.emplace(word);
}

bool Speller::add(std::string_view word) {
    // Done before the file is touched, so the word stays known for this run whatever happens
    // below.
    userWords_.emplace(word);
    // One word a line, appended; the list is never written through a symbolic link.
    int fd = files_.open(userWordsPath_, OpenMode::APPEND_NO_LINK);
    // errno must be read straight after the failed open. Only a missing file leads to creating
    // one; other failures are reported as they stand.
    if (fd < 0 && errno == ENOENT) fd = files_.open(userWordsPath_, OpenMode::CREATE_EXCLUSIVE);
    if (fd < 0) return false;
    std::string line(word);
    line += '\n';
    const off_t end = files_.file_size(fd);
    bool written = end >= 0;
    std::size_t done = 0;
    // pwrite may take part of the line, so the rest is sent from where it stopped. A result of
    // zero counts as failure, or the loop might never end.
    while (written && done < line.size()) {
        const ssize_t n = files_.pwrite(fd, line.data() + done, line.size() - done,
                                        end + static_cast<off_t>(done));
        if (n <= 0)
            written = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // The close runs on failure too, to release the descriptor, and an error from it makes the
    // whole add fail.
    if (files_.close(fd) != 0) written = false;
    return written;
}

}  // namespace qn
