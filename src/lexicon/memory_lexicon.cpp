#include "lexicon/memory_lexicon.h"

#include <cstring>
#include <new>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/log.h"
#include "orth.h"

namespace orth {

namespace {

// Null means the allocation failed. Otherwise the caller owns the copy, terminator included, and
// must release it.
char* copyString(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocate(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void releaseEntry(LexEntry& e) {
    release(e.word);
    release(e.otherWord);
    e.word = nullptr;
    e.otherWord = nullptr;
}

// strcmp compares as unsigned char, which is exactly the byte order of the entries.
int compareBytes(const char* a, const char* b) { return std::strcmp(a, b); }

uint32_t hashOf(const char* word) {
    uint32_t h = 2166136261u;
    for (; *word; ++word) h = (h ^ static_cast<unsigned char>(*word)) * 16777619u;
    return h;
}

// The same of the word as a find that ignores case compares it.
uint32_t foldedHashOf(const char* word) {
    uint32_t h = 2166136261u;
    for (; *word; ++word) h = (h ^ static_cast<unsigned char>(toLower(*word))) * 16777619u;
    return h;
}

}  // namespace

bool MemoryLexicon::inWordSet(const char* word) const {
    const uint32_t h = hashOf(word);
    const auto tag = static_cast<uint8_t>(h >> 24);
    for (uint32_t i = h & wordSetMask; wordSet[i]; i = (i + 1) & wordSetMask)
        if (wordTags[i] == tag && compareBytes(wordSet[i], word) == 0) return true;
    return false;
}

// The word's bit among the set's eight bits a place.
uint32_t MemoryLexicon::foldedBitOf(const char* word) const { return foldedHashOf(word) & (8 * wordSetMask + 7); }

bool MemoryLexicon::mayHoldIgnoringCase(const char* word) const {
    const uint32_t bit = foldedBitOf(word);
    return foldedBits[bit >> 3] >> (bit & 7) & 1;
}

// Into a set with room for it.
void MemoryLexicon::setWord(const char* word) {
    const uint32_t h = hashOf(word);
    uint32_t i = h & wordSetMask;
    while (wordSet[i]) i = (i + 1) & wordSetMask;
    wordSet[i] = word;
    wordTags[i] = static_cast<uint8_t>(h >> 24);
    const uint32_t bit = foldedBitOf(word);
    foldedBits[bit >> 3] = static_cast<uint8_t>(foldedBits[bit >> 3] | 1u << (bit & 7));
}

// A lexicon of fewer entries is searched about as quickly without the set, and has none.
constexpr uint32_t kWordSetFrom = 16;

// After the entry of `word` joined the entries: into the set, which doubles when it would be more
// than half full. When it cannot, the set goes, and is tried again at the next word.
void MemoryLexicon::indexNewWord(const char* word) {
    const auto count = static_cast<uint32_t>(entries.count);
    if (wordSet && 2 * count <= wordSetMask + 1) {
        setWord(word);
        return;
    }
    if (!wordSet && count < kWordSetFrom) return;
    uint32_t size = 2 * kWordSetFrom;
    while (size < 2 * count) size *= 2;
    release(wordSet);
    wordSet = static_cast<const char**>(allocateZeroed(size * (sizeof(const char*) + 2)));
    wordTags = wordSet ? reinterpret_cast<uint8_t*>(wordSet + size) : nullptr;
    foldedBits = wordSet ? wordTags + size : nullptr;
    wordSetMask = wordSet ? size - 1 : 0;
    if (!wordSet) return;
    for (const LexEntry& e : *this) setWord(e.word);
}

// Before the entry whose word is the very string `word` leaves: the words after it in its run
// of the set move back where their hash allows, so that no probe stops short of them.
void MemoryLexicon::unindexWord(const char* word) {
    if (!wordSet) return;
    uint32_t i = hashOf(word) & wordSetMask;
    for (; wordSet[i] != word; i = (i + 1) & wordSetMask)
        if (!wordSet[i]) return;  // not there: nothing to take out
    for (uint32_t j = (i + 1) & wordSetMask; wordSet[j]; j = (j + 1) & wordSetMask) {
        // The word at j may fill the hole at i unless its own place lies after i, up to j.
        const uint32_t home = hashOf(wordSet[j]) & wordSetMask;
        if (((j - home) & wordSetMask) >= ((j - i) & wordSetMask)) {
            wordSet[i] = wordSet[j];
            wordTags[i] = wordTags[j];
            i = j;
        }
    }
    wordSet[i] = nullptr;
}

int16_t MemoryLexicon::create(int32_t initialCapacity, int16_t language) {
    languageId = language;
    return slotInit(entries, sizeof(LexEntry), initialCapacity);
}

void MemoryLexicon::destroy() {
    clearWords();
    slotFree(entries);
    release(wordSet);
    wordSet = nullptr;
    wordTags = nullptr;
    foldedBits = nullptr;
    wordSetMask = 0;
}

int32_t MemoryLexicon::lowerBound(const char* word) const {
    int32_t lo = 0, hi = entries.count;
    // Entries before lo are less than the word, and those from hi on are not. For "pear" in apple,
    // pear, zebra: mid 1 is not less, so hi becomes 1; mid 0 is less, so lo becomes 1, the answer.
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (compareBytes((*this)[mid].word, word) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int16_t MemoryLexicon::addWord(const char* word, int16_t action, const char* otherWord) {
    int32_t at = lowerBound(word);
    LexEntry fresh{copyString(word), otherWord ? copyString(otherWord) : nullptr, action};
    if (!fresh.word || (otherWord && !fresh.otherWord)) {
        releaseEntry(fresh);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    if (at < entries.count && compareBytes((*this)[at].word, word) == 0) {
        unindexWord((*this)[at].word);
        releaseEntry(*entries.at<LexEntry>(at));
        slotReplace(entries, at, &fresh);
        if (wordSet) setWord(fresh.word);
        return 0;
    }
    if (slotInsert(entries, at, &fresh) != 0) {
        releaseEntry(fresh);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    indexNewWord(fresh.word);
    return 0;
}

int16_t MemoryLexicon::findWord(const char* word, bool caseSensitive, char* otherWordOut, int16_t otherWordSize) const {
    const LexEntry* found = nullptr;
    if (caseSensitive) {
        if (wordSet && !inWordSet(word)) return ORTH_NOT_FOUND_ERR;
        int32_t at = lowerBound(word);
        if (at < entries.count && compareBytes((*this)[at].word, word) == 0) found = &(*this)[at];
    } else {
        if (wordSet && !mayHoldIgnoringCase(word)) return ORTH_NOT_FOUND_ERR;
        // Entries that differ only by case lie apart in byte order (Zebra < apple), so the
        // first match is found by walking from the start, not by a search.
        for (const LexEntry& e : *this) {
            if (compareNoCase(e.word, word) == 0) {
                found = &e;
                break;
            }
        }
    }
    if (!found) return ORTH_NOT_FOUND_ERR;
    if (otherWordOut && otherWordSize > 0) {
        const char* other = found->otherWord ? found->otherWord : "";
        size_t n = std::strlen(other);
        if (n > static_cast<size_t>(otherWordSize - 1)) n = static_cast<size_t>(otherWordSize - 1);
        std::memcpy(otherWordOut, other, n);
        otherWordOut[n] = '\0';
    }
    return found->action;
}

int16_t MemoryLexicon::deleteWord(const char* word) {
    int32_t at = lowerBound(word);
    if (at >= entries.count || compareBytes((*this)[at].word, word) != 0) return ORTH_NOT_FOUND_ERR;
    unindexWord((*this)[at].word);
    releaseEntry(*entries.at<LexEntry>(at));
    slotRemove(entries, at);
    return 0;
}

int16_t MemoryLexicon::clearWords() {
    for (int32_t i = 0; i < entries.count; ++i) releaseEntry(*entries.at<LexEntry>(i));
    slotClear(entries);
    if (wordSet) std::memset(wordSet, 0, (wordSetMask + size_t{1}) * (sizeof(const char*) + 2));
    return 0;
}

namespace {
int64_t entryBytes(const LexEntry& e) {
    // The 2 is the TAB and the action byte, the last 1 the NUL: "cat" with other word "dog" takes
    // 3 + 2 + 3 + 1 = 9. Keep this in step with what listWords writes.
    return static_cast<int64_t>(std::strlen(e.word)) + 2 + (e.otherWord ? std::strlen(e.otherWord) : 0) + 1;
}
}  // namespace

int32_t MemoryLexicon::listSize() const {
    // Starts at 1 for the NUL that ends the whole list, so an empty lexicon needs one byte.
    int64_t total = 1;
    for (const LexEntry& e : *this) total += entryBytes(e);
    // The sum is 64-bit and capped, so a huge list cannot wrap to a small or negative size.
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

int32_t MemoryLexicon::listWords(char* buffer, int32_t bufferSize) const {
    int64_t used = 0;
    for (const LexEntry& e : *this) {
        // The extra 1 reserves the final NUL. A single 9-byte entry needs a buffer of 10; with 9
        // the test fails before anything is written.
        if (used + entryBytes(e) + 1 > bufferSize) return ORTH_BUFFER_TOO_SMALL_ERR;
        size_t n = std::strlen(e.word);
        std::memcpy(buffer + used, e.word, n);
        used += static_cast<int64_t>(n);
        buffer[used++] = '\t';
        buffer[used++] = static_cast<char>(e.action & 0xFF);
        if (e.otherWord) {
            n = std::strlen(e.otherWord);
            std::memcpy(buffer + used, e.otherWord, n);
            used += static_cast<int64_t>(n);
        }
        buffer[used++] = '\0';
    }
    // Matters for an empty lexicon, where the loop made no check and the buffer may have no room
    // at all.
    if (used + 1 > bufferSize) return ORTH_BUFFER_TOO_SMALL_ERR;
    buffer[used] = '\0';
    return entries.count;
}

// --- the kind's operations -----------------------------------------------------------------

namespace {

MemoryLexicon* memoryOf(void* record) { return static_cast<MemoryLexicon*>(record); }

int16_t createMemory(LexiconSlot& slot, const char*, int16_t languageId) {
    auto* lex = static_cast<MemoryLexicon*>(allocate(sizeof(MemoryLexicon)));
    if (!lex) {
        // The same line the entry array writes when it cannot be had: to the host both are
        // the one allocation of a new lexicon.
        writeLog("out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    // The storage is raw, so the members need their initial values before create uses them.
    new (lex) MemoryLexicon{};
    if (int16_t e = lex->create(16, languageId)) {
        // No words exist yet, so only the record itself is given back, and the slot's record stays
        // untouched.
        release(lex);
        return e;
    }
    slot.record = lex;
    return 0;
}

int16_t addMemory(void* r, const char* word, int16_t action, const char* otherWord) {
    return memoryOf(r)->addWord(word, action, otherWord);
}
int16_t removeMemory(void* r, const char* word) { return memoryOf(r)->deleteWord(word); }
int16_t findMemory(void* r, const char* word, bool caseSensitive, char* otherWord, int16_t otherWordSize) {
    return memoryOf(r)->findWord(word, caseSensitive, otherWord, otherWordSize);
}
int16_t clearMemory(void* r) { return memoryOf(r)->clearWords(); }
void closeMemory(void* r) {
    // Releasing the record runs no destructor, so destroy must free the strings and array first.
    memoryOf(r)->destroy();
    release(r);
}
int32_t listMemory(void* r, char* buffer, int32_t bufferSize) { return memoryOf(r)->listWords(buffer, bufferSize); }
int32_t listSizeMemory(void* r) { return memoryOf(r)->listSize(); }
int16_t languageMemory(void* r) { return memoryOf(r)->languageId; }

}  // namespace

const LexiconOps memoryLexiconOps = {
    .open = nullptr,  // a temporary lexicon has no file to open
    .create = createMemory,
    .add = addMemory,
    .remove = removeMemory,
    .find = findMemory,
    .clear = clearMemory,
    .close = closeMemory,
    .list = listMemory,
    .listSize = listSizeMemory,
    .language = languageMemory,
};

}  // namespace orth
