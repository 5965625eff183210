// The orth provider of the enchant-2 broker. Programs that check spelling through the broker
// (every gspell and GtkSpell program, pyenchant, the enchant-2 tool) find orth among its
// providers and use it for the languages whose dictionaries are installed.
//
// This file is written for the provider interface of enchant 2.3 (the installed
// enchant-provider.h of Debian 12's enchant 2.3.3). In that generation the broker keeps the
// personal word list, the session's words and the excluded words itself and asks the provider
// only about the rest; the provider allocates its EnchantProvider and EnchantDict records and
// frees them in dispose and dispose_dict; lists handed back (list_dicts, suggest) are GLib
// string vectors, which the broker frees with g_strfreev.
// What changes in later brokers:
// - 2.5 and 2.6 remove the dictionary methods add_to_personal, store_replacement and
//   add_to_exclude and add remove_from_session; adding a word to the personal list also adds it
//   to the session, and the broker no longer makes suggestions from the personal list itself:
//   it gives its words to the provider through add_to_session, so that the provider suggests
//   them. A port gives remove_from_session a function that deletes the word from the
//   dictionary's temporary lexicon (ORTH_DelFromLex), the counterpart of addWord below.
// - 2.7 and later declare the provider interface private and change it again, so a provider is
//   then built against that version's own header. Requesting one tag twice there yields two
//   dictionaries, which this provider already allows: each dictionary is a session of its own.
#include <enchant-provider.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "lexicon/language.h"
#include "orth.h"
#include "tags.h"

#define ORTH_ENCHANT_EXPORT extern "C" __attribute__((visibility("default")))

namespace orth_enchant {
namespace {

// The application layer's defaults for a suggestion list: its starting depth and the number of
// suggestions its menus and dialogs show.
constexpr int16_t kSuggestDepth = 50;
constexpr int16_t kSuggestMaximum = 16;
// The engine holds words of at most 63 characters.
constexpr size_t kMaxWord = 63;
// A longer UTF-8 text cannot be such a word even in decomposed form (a letter and a few
// combining marks each), so it is not normalised at all.
constexpr size_t kMaxWordBytes = kMaxWord * 16;

struct Provider {
    std::vector<std::string> dirs;  // where dictionaries are looked for, in order
    std::string description;
};

// One dictionary is one engine session: a temporary lexicon for the words the broker adds for
// this session, the user's own orth dictionary when there is one, and the profile's files. The
// engine guards its session table, but a session's lexicons must not be used by two threads at
// once, so each dictionary has a lock of its own.
struct Dictionary {
    std::mutex lock;
    int16_t sid = -1;
    int16_t temporary = -1;
};

Provider& provider(EnchantProvider* me) { return *static_cast<Provider*>(me->user_data); }
Dictionary& dictionary(EnchantDict* me) { return *static_cast<Dictionary*>(me->user_data); }

// Runs one entry point with nothing thrown across the broker's C interface.
template <typename Result, typename Body>
Result guarded(Result failure, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// The broker's error of a dictionary or a provider; a caller other than the broker (which sets
// the owner fields) gets the failed result alone.
void setError(EnchantDict* me, const char* message) {
    if (me->enchant_private_data) enchant_dict_set_error(me, message);
}
void setError(EnchantProvider* me, const char* message) {
    if (me->owner) enchant_provider_set_error(me, message);
}

const orth::LanguageProfile* profileOf(const char* code) {
    for (int i = 0; i < orth::kLanguageProfileCount; ++i) {
        const orth::LanguageProfile* p = orth::languageProfile(i);
        if (p && std::strcmp(p->code, code) == 0) return p;
    }
    return nullptr;
}

const orth::LanguageProfile* profileOfTag(const char* tag) {
    if (!tag) return nullptr;
    for (const TagRow& row : kTags)
        if (std::strcmp(row.tag, tag) == 0) return profileOf(row.profile);
    return nullptr;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The files of a profile's dictionary in the order the engine consults them, each from the
// first folder that has it; empty when a compressed lexicon of the profile is missing (the
// companion text lexicons are optional).
std::vector<std::string> dictionaryFiles(const Provider& p, const orth::LanguageProfile& profile) {
    std::vector<std::string> files;
    std::string_view list = profile.mainLexFiles;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string name(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (name.empty()) continue;
        std::string found;
        for (const std::string& dir : p.dirs) {
            if (isFile(dir + "/" + name)) {
                found = dir + "/" + name;
                break;
            }
        }
        const bool compressed = name.size() > 4 && name.compare(name.size() - 4, 4, ".clx") == 0;
        if (found.empty() && compressed) return {};
        if (!found.empty()) files.push_back(found);
    }
    return files;
}

bool installed(const Provider& p, const char* tag) {
    const orth::LanguageProfile* profile = profileOfTag(tag);
    return profile && !dictionaryFiles(p, *profile).empty();
}

// The broker's word (UTF-8, `length` bytes, not NUL-terminated) as engine text. Returns false
// for a word the engine cannot hold: invalid UTF-8, a NUL, a character outside the code page,
// or more than 63 characters. The text is composed first (NFC), so that a letter and its
// combining accent become the one character the code page has.
bool engineWord(const char* word, size_t length, std::string& text) {
    text.clear();
    if (length == 0) return true;
    if (!word || length > kMaxWordBytes) return false;
    // Most words are ASCII, which needs neither composing nor converting.
    size_t ascii = 0;
    while (ascii < length && static_cast<unsigned char>(word[ascii]) - 1u < 0x7Fu) ++ascii;
    if (ascii == length) {
        if (length > kMaxWord) return false;
        text.assign(word, length);
        return true;
    }
    if (!g_utf8_validate(word, static_cast<gssize>(length), nullptr)) return false;
    gchar* composed = g_utf8_normalize(word, static_cast<gssize>(length), G_NORMALIZE_DEFAULT_COMPOSE);
    if (!composed) return false;
    // One engine byte a character: never more bytes than the composed text has.
    text.resize(std::strlen(composed) + 1);
    int32_t unheld = 0;
    const int32_t n = ORTH_FromUtf8(composed, -1, text.data(), static_cast<int32_t>(text.size()), 0, &unheld, nullptr);
    g_free(composed);
    if (n < 0 || unheld > 0 || static_cast<size_t>(n) > kMaxWord) return false;
    text.resize(static_cast<size_t>(n));
    return true;
}

// ---- dictionary ---------------------------------------------------------------------------

// The dictionaries spell the apostrophe as ASCII does; a word typed with the typographic one
// (0x92 in the code page) is looked up in that spelling too, and its suggestions are given back
// with the apostrophe the user typed.
constexpr char kTypographicApostrophe = '\x92';

std::string withAsciiApostrophes(std::string text) {
    for (char& c : text)
        if (c == kTypographicApostrophe) c = '\'';
    return text;
}

int check(EnchantDict* me, const char* const word, size_t length) {
    return guarded(-1, [&] {
        std::string text;
        if (!engineWord(word, length, text)) return 1;
        if (text.empty()) return 0;
        Dictionary& d = dictionary(me);
        std::lock_guard<std::mutex> hold(d.lock);
        char replacement[64];
        int16_t r = ORTH_CheckWord(d.sid, text.c_str(), replacement, sizeof replacement);
        if (r > 0 && text.find(kTypographicApostrophe) != std::string::npos) {
            const int16_t ascii =
                ORTH_CheckWord(d.sid, withAsciiApostrophes(text).c_str(), replacement, sizeof replacement);
            if (ascii >= 0) r = ascii;
        }
        if (r < 0) {
            setError(me, "orth: the engine could not check the word");
            return -1;
        }
        return r == 0 ? 0 : 1;
    });
}

char** suggest(EnchantDict* me, const char* const word, size_t length, size_t* count) {
    *count = 0;
    return guarded<char**>(nullptr, [&]() -> char** {
        std::string text;
        if (!engineWord(word, length, text) || text.empty()) return nullptr;
        const bool typographic = text.find(kTypographicApostrophe) != std::string::npos;
        text = withAsciiApostrophes(std::move(text));
        std::vector<std::string> found;
        {
            Dictionary& d = dictionary(me);
            std::lock_guard<std::mutex> hold(d.lock);
            // A change that the user's dictionaries hold for the word, or its right capitals,
            // come before anything the search finds.
            char replacement[64] = "";
            const int16_t r = ORTH_CheckWord(d.sid, text.c_str(), replacement, sizeof replacement);
            constexpr int16_t kReplaced = ORTH_CHECK_AUTO_CHANGE | ORTH_CHECK_CONDITIONAL_CHANGE |
                                          ORTH_CHECK_CAPITALIZATION | ORTH_CHECK_MIXED_CASE;
            auto add = [&](std::string candidate) {
                if (typographic)
                    for (char& c : candidate)
                        if (c == '\'') c = kTypographicApostrophe;
                // Candidates get their case last, so one spelling may come twice.
                for (const std::string& s : found)
                    if (s == candidate) return;
                found.push_back(std::move(candidate));
            };
            if (r > 0 && (r & kReplaced) && replacement[0]) add(replacement);
            char list[kSuggestMaximum * 64 + 1];
            int16_t scores[kSuggestMaximum];
            // The likeliest corrections first: a menu shows people a handful of words.
            if (ORTH_SuggestLikely(d.sid, text.c_str(), kSuggestDepth, list, sizeof list, scores, kSuggestMaximum) ==
                0) {
                for (const char* p = list; *p; p += std::strlen(p) + 1) add(p);
            }
        }
        if (found.empty()) return nullptr;
        char** out = g_new0(char*, found.size() + 1);
        size_t n = 0;
        for (const std::string& s : found) {
            const int32_t size = static_cast<int32_t>(s.size()) * 3 + 1;
            char* utf8 = static_cast<char*>(g_malloc(static_cast<gsize>(size)));
            if (ORTH_ToUtf8(s.c_str(), static_cast<int32_t>(s.size()), utf8, size) < 0) {
                g_free(utf8);
                continue;
            }
            out[n++] = utf8;
        }
        *count = n;
        return out;
    });
}

// The broker keeps the words of the session and of the personal list itself; the provider
// learns them too, in the session's temporary lexicon, so that the engine accepts words built
// on them and may suggest them. A word the engine cannot hold stays with the broker alone.
void addWord(EnchantDict* me, const char* const word, size_t length) {
    guarded(0, [&] {
        std::string text;
        if (!engineWord(word, length, text) || text.empty()) return 0;
        Dictionary& d = dictionary(me);
        std::lock_guard<std::mutex> hold(d.lock);
        ORTH_AddToLex(d.sid, d.temporary, text.c_str(), ORTH_IGNORE_ACTION, "");
        return 0;
    });
}

// ---- provider -----------------------------------------------------------------------------

void closeDictionary(Dictionary* d) {
    if (d->sid >= 0) ORTH_CloseSession(d->sid);
    delete d;
}

// The profile's option defaults over the engine's, as every orth host starts a language.
void setOptions(int16_t sid, const orth::LanguageProfile& profile) {
    uint32_t options = ORTH_DEFAULT_OPTIONS;
    auto pick = [&](int16_t on, uint32_t bit) { options = on ? (options | bit) : (options & ~bit); };
    pick(profile.splitContractedWords, ORTH_SPLIT_CONTRACTED_WORDS_OPT);
    pick(profile.splitWords, ORTH_SPLIT_WORDS_OPT);
    pick(profile.allowAccentedCaps, ORTH_ALLOW_ACCENTED_CAPS_OPT);
    ORTH_SetOption(sid, options, 1);
    ORTH_SetOption(sid, ~options & ~ORTH_LANGUAGE_OPT, 0);
}

// The user's own orth dictionary, shared with the orth tool.
// The user's personal dictionaries as the orth tool keeps them: $XDG_CONFIG_HOME/orth/personal.tlx
// (~/.config by default) and the ~/.orth.tlx of earlier versions, both read where they exist.
std::vector<std::string> personalPaths() {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::vector<std::string> paths;
    if (config && *config)
        paths.push_back(std::string(config) + "/orth/personal.tlx");
    else if (home && *home)
        paths.push_back(std::string(home) + "/.config/orth/personal.tlx");
    if (home && *home) paths.push_back(std::string(home) + "/.orth.tlx");
    return paths;
}

EnchantDict* requestDict(EnchantProvider* me, const char* const tag) {
    return guarded<EnchantDict*>(nullptr, [&]() -> EnchantDict* {
        const orth::LanguageProfile* profile = profileOfTag(tag);
        const std::vector<std::string> files =
            profile ? dictionaryFiles(provider(me), *profile) : std::vector<std::string>();
        if (files.empty()) {
            setError(me, "orth: no dictionary installed for this language");
            return nullptr;
        }
        Dictionary* d = new Dictionary;
        d->sid = ORTH_OpenSession();
        if (d->sid < 0) {
            closeDictionary(d);
            setError(me, "orth: cannot open an engine session");
            return nullptr;
        }
        setOptions(d->sid, *profile);
        d->temporary = ORTH_CreateLex(d->sid, nullptr, ORTH_LANG_ANY);
        if (d->temporary < 0) {
            closeDictionary(d);
            setError(me, "orth: cannot create the session's word list");
            return nullptr;
        }
        // A personal dictionary that will not open is left out rather than costing the user
        // the whole language.
        for (const std::string& personal : personalPaths())
            if (isFile(personal) && ORTH_IsUserLex(personal.c_str()) == 1) ORTH_OpenLex(d->sid, personal.c_str(), 0);
        for (const std::string& file : files) {
            if (ORTH_OpenLex(d->sid, file.c_str(), 0) < 0) {
                closeDictionary(d);
                setError(me, "orth: a dictionary file cannot be opened");
                return nullptr;
            }
        }
        EnchantDict* dict = g_new0(EnchantDict, 1);
        dict->user_data = d;
        dict->check = check;
        dict->suggest = suggest;
        dict->add_to_session = addWord;
        dict->add_to_personal = addWord;
        return dict;
    });
}

void disposeDict(EnchantProvider*, EnchantDict* dict) {
    if (!dict) return;
    closeDictionary(static_cast<Dictionary*>(dict->user_data));
    g_free(dict);
}

int dictionaryExists(EnchantProvider* me, const char* const tag) {
    return guarded(0, [&] { return installed(provider(me), tag) ? 1 : 0; });
}

char** listDicts(EnchantProvider* me, size_t* count) {
    *count = 0;
    return guarded<char**>(nullptr, [&]() -> char** {
        std::vector<const char*> tags;
        for (const TagRow& row : kTags)
            if (installed(provider(me), row.tag)) tags.push_back(row.tag);
        char** out = g_new0(char*, tags.size() + 1);
        for (size_t i = 0; i < tags.size(); ++i) out[i] = g_strdup(tags[i]);
        *count = tags.size();
        return out;
    });
}

const char* identify(EnchantProvider*) { return "orth"; }

const char* describe(EnchantProvider* me) { return provider(me).description.c_str(); }

void dispose(EnchantProvider* me) {
    delete static_cast<Provider*>(me->user_data);
    g_free(me);
}

// Folders of the ORTH_DICT_PATH list (separated by ':'), which come before all others.
void addPathList(std::vector<std::string>& dirs) {
    const char* env = std::getenv("ORTH_DICT_PATH");
    std::string_view list = env ? env : "";
    while (!list.empty()) {
        const size_t colon = list.find(':');
        if (colon != 0) dirs.emplace_back(list.substr(0, colon));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
}

}  // namespace
}  // namespace orth_enchant

using namespace orth_enchant;

ORTH_ENCHANT_EXPORT EnchantProvider* init_enchant_provider(void) {
    return guarded<EnchantProvider*>(nullptr, []() -> EnchantProvider* {
        Provider* p = new Provider;
        addPathList(p->dirs);
        p->dirs.push_back(ORTH_ENCHANT_DICT_DIR);  // the installed dictionaries
        char version[64] = "";
        ORTH_Version(version, sizeof version);
        p->description = std::string("orth spelling checker ") + version;
        EnchantProvider* me = g_new0(EnchantProvider, 1);
        me->user_data = p;
        me->dispose = dispose;
        me->request_dict = requestDict;
        me->dispose_dict = disposeDict;
        me->dictionary_exists = dictionaryExists;
        me->identify = identify;
        me->describe = describe;
        me->list_dicts = listDicts;
        return me;
    });
}

// The broker names the folder it loaded the module from. Dictionaries are looked for relative
// to it (an installed tree that was moved, or the build tree, where the module lies beside the
// dict folder) before the folder the installation put them in.
ORTH_ENCHANT_EXPORT void configure_enchant_provider(EnchantProvider* me, const char* const moduleDir) {
    guarded(0, [&] {
        if (!me || !moduleDir || !*moduleDir) return 0;
        std::vector<std::string>& dirs = provider(me).dirs;
        const std::string base(moduleDir);
        const std::vector<std::string> near = {base + "/" + ORTH_ENCHANT_DICT_RELATIVE, base + "/dict"};
        dirs.insert(dirs.end() - 1, near.begin(), near.end());
        return 0;
    });
}
