// ORTH_SuggestLikely on a small dictionary made of the input: nothing may crash or read out of
// bounds, the list must keep ORTH_Suggest's rules (at most the maximum, scores from 100 down to
// 1, never rising, each spelling once, the closing empty string), and every word of the
// dictionary within one edit of the misspelling must be offered (the list has room for them all,
// and a word whose case the list gives another spelling of counts as offered). The words are
// those the compressor took in, as the lexicon finds them.
//
// Input: the misspelled word on the first line, then the dictionary's words, one per line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/char_table.h"
#include "orth.h"
#include "scratch.h"
#include "suggest/delete_index.h"
#include "suggest/error_model.h"

namespace {

constexpr int16_t kMaximum = 100;
constexpr size_t kMostWords = 80;  // fewer than the maximum, so that every near word has room

std::string scratch(const char* name) { return scratchFile("likely", name); }

// A word written with the typographic apostrophe alone is searched for with the ASCII one, as
// dictionaries hold it, and its suggestions come back with the writer's character.
bool curly(const std::string& w) { return w.find('\x92') != std::string::npos && w.find('\'') == std::string::npos; }
std::string straight(std::string w) {
    for (char& c : w)
        if (c == '\x92') c = '\'';
    return w;
}

std::string folded(const std::string& w) {
    char f[64];
    orth::foldWord(w.c_str(), f);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    if (!end || end == data || end - data > 63) return 0;
    const std::string word(reinterpret_cast<const char*>(data), static_cast<size_t>(end - data));
    if (word.find('\0') != std::string::npos || word.find('\r') != std::string::npos) return 0;
    std::vector<std::string> words;
    std::string line;
    for (const uint8_t* p = end + 1; p < data + size; ++p) {
        if (*p != '\n') {
            line += static_cast<char>(*p);
            continue;
        }
        if (!line.empty()) words.push_back(line);
        line.clear();
    }
    if (!line.empty()) words.push_back(line);
    if (words.empty() || words.size() > kMostWords) return 0;

    static const std::string clx = scratch("likely.clx"), list = scratch("likely.txt");
    const int16_t sid = ORTH_OpenSession();
    const bool compressed = compressWordList(sid, end + 1, size - static_cast<size_t>(end + 1 - data), list, clx);
    const int16_t lex = compressed ? ORTH_OpenLex(sid, clx.c_str(), 0) : -1;
    if (lex < 0) {
        ORTH_CloseSession(sid);
        return 0;
    }
    ORTH_SetOption(sid, ORTH_STRIP_POSSESSIVES_OPT, 0);
    ORTH_SetOption(sid, ORTH_SUGGEST_SPLIT_WORDS_OPT, 0);
    ORTH_SetOption(sid, ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT, 1);

    std::vector<char> buffer(static_cast<size_t>(kMaximum) * 64 + 1);
    std::vector<int16_t> scores(kMaximum);
    const int16_t r = ORTH_SuggestLikely(sid, word.c_str(), 50, buffer.data(), static_cast<int32_t>(buffer.size()),
                                         scores.data(), kMaximum);
    if (r != 0) std::abort();
    std::vector<std::string> offered;
    for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) {
        if (p >= buffer.data() + buffer.size()) std::abort();
        offered.emplace_back(p);
    }
    if (offered.size() > static_cast<size_t>(kMaximum)) std::abort();
    for (size_t i = 0; i < offered.size(); ++i) {
        if (scores[i] < 1 || scores[i] > 100 || (i > 0 && scores[i] > scores[i - 1])) std::abort();
        for (size_t j = 0; j < i; ++j)
            if (offered[j] == offered[i]) std::abort();
    }
    // The candidates keep their case when the word's case gives them none.
    const bool caseKept = !orth::isUpper(word[0]) && [&] {
        for (char c : word)
            if (orth::isLower(c)) return true;
        return false;
    }();
    if (caseKept) {
        const bool asked = curly(word);
        const std::string searched = asked ? straight(word) : word;
        const std::string f = folded(searched);
        for (const std::string& d : words) {
            // only what the compressor took in, as it took it
            if (d == searched || d.size() > 63 || ORTH_FindLexWord(sid, lex, d.c_str(), nullptr, 0) < 0) continue;
            // a stored typographic apostrophe is no apostrophe to a search made with the ASCII one
            if (asked && d.find('\x92') != std::string::npos) continue;
            const std::string g = folded(d);
            const int32_t n = static_cast<int32_t>(f.size()), m = static_cast<int32_t>(g.size());
            if (orth::editDistance(f.c_str(), n, g.c_str(), m, 1) > 1) continue;
            bool found = false;
            for (const std::string& o : offered)
                found = found || orth::compareNoCase((asked ? straight(o) : o).c_str(), d.c_str()) == 0;
            if (!found) {
                std::fprintf(stderr, "%s: %s lies within one edit and was not offered\n", word.c_str(), d.c_str());
                std::abort();
            }
        }
    }
    ORTH_CloseSession(sid);
    return 0;
}
