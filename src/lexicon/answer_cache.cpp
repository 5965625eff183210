// The look-up of a word through the answer cache of recent words (answer_cache.h).
#include "lexicon/answer_cache.h"

#include <cstring>

#include "lexicon/compressed_lexicon.h"
#include "orth.h"

namespace orth {

// Puts the answer cache in front of the segment search: a short word whose answer is held returns
// at once, and another is searched and its answer noted for next time.
int16_t findCompressedWord(CompressedLexicon& lex, const char* word, bool caseSensitive) {
    return findCompressedWord(lex, word, static_cast<int32_t>(strlen(word)), caseSensitive);
}

int16_t findCompressedWord(CompressedLexicon& lex, const char* word, int32_t length, bool caseSensitive) {
    bool definite = true;
    if (lex.cacheBudget > 0 || !cachesLength(length)) return searchCompressed(lex, word, caseSensitive, definite);
    uint64_t key[2];
    paddedWord(word, length, key);
    bool held;
    CachedWord& entry = moveToFront(lex.answers, key, held);
    const uint64_t known = answers::knownBit(caseSensitive), found = answers::foundBit(caseSensitive);
    if (held && (entry.word[1] & known)) return (entry.word[1] & found) ? ORTH_IGNORE_ACTION : ORTH_NOT_FOUND_ERR;
    const int16_t result = searchCompressed(lex, word, caseSensitive, definite);
    // A search that is not definite sets no known bit, so the word keeps its place in the set but
    // is searched again next time.
    if (definite) entry.word[1] |= known | (result == ORTH_IGNORE_ACTION ? found : 0);
    return result;
}

}  // namespace orth
