// The deletion index: made in two passes over the dictionary's words, the first counting the
// entries of each bucket and the second placing the word ids, so that the index is three flat
// arrays and the passes need nothing but the words themselves.
#include "suggest/delete_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/limits.h"
#include "engine/log.h"
#include "lexicon/language.h"
#include "orth.h"
#include "suggest/phonetic.h"
#include "suggest/suggestion_list.h"

namespace orth {

char foldChar(char c) {
    const unsigned char b = baseOf(c);
    if (b) return static_cast<char>(b + ('a' - 'A'));
    return toLower(c);
}

int32_t foldWord(const char* word, char* out) {
    int32_t n = 0;
    for (; word[n] && n < 63; ++n) out[n] = foldChar(word[n]);
    out[n] = '\0';
    return n;
}

uint32_t deletionHash(const char* s, int32_t n) {
    uint64_t h = 0xCBF29CE484222325ull ^ static_cast<uint64_t>(n);
    for (int32_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(h >> 32);
}

namespace {

constexpr int kCapitalisedTwinStep = 10;

// Calls emit(hash) for the word and for each distinct spelling with one letter deleted (deleting
// either letter of a doubled pair gives the same spelling, which is entered once).
template <class Emit>
void forEachKey(const char* f, int32_t n, Emit emit) {
    emit(deletionHash(f, n));
    char d[kSuggestionWordSize];
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0 && f[i] == f[i - 1]) continue;
        std::memcpy(d, f, static_cast<size_t>(i));
        std::memcpy(d + i, f + i + 1, static_cast<size_t>(n - i - 1));
        emit(deletionHash(d, n - 1));
    }
}

// A buffer of bytes grown through the allocation layer.
struct Bytes {
    char* data = nullptr;
    size_t size = 0, capacity = 0;
    bool append(const void* p, size_t n) {
        if (size + n > capacity) {
            size_t grown = capacity ? capacity * 2 : 1 << 16;
            while (grown < size + n) grown *= 2;
            char* larger = static_cast<char*>(allocate(grown));
            if (!larger) return false;
            if (size) std::memcpy(larger, data, size);
            release(data);
            data = larger;
            capacity = grown;
        }
        std::memcpy(data + size, p, n);
        size += n;
        return true;
    }
};

struct Collect {
    Bytes text, starts;
    bool failed = false;
};

int collectWord(const char* word, int32_t length, int32_t, void* data) {
    auto& c = *static_cast<Collect*>(data);
    const auto start = static_cast<uint32_t>(c.text.size);
    if (!c.starts.append(&start, sizeof start) || !c.text.append(word, static_cast<size_t>(length) + 1)) {
        c.failed = true;
        return 0;
    }
    return 1;
}

}  // namespace

uint8_t frequencyClassOf(const FrequencyTable& table, const char* word) {
    if (table.count == 0) return 0;
    if (const uint8_t c = frequencyClass(table, word)) return c;
    // Counts taken from running text fold a capitalised word into its lower-case twin (every
    // sentence begins with a capital), so a capitalised dictionary word the counts lack takes its
    // twin's class, less a step for being the rarer use; a lower-case word they lack is rare.
    if (!isUpper(word[0])) return 0;
    char lower[kSuggestionWordSize];
    size_t n = 0;
    for (; word[n] && n < kSuggestionWordSize - 1; ++n) lower[n] = toLower(word[n]);
    lower[n] = '\0';
    const int c = frequencyClass(table, lower);
    return static_cast<uint8_t>(c > kCapitalisedTwinStep ? c - kCapitalisedTwinStep : 0);
}

int32_t deletionHashes(const char* s, int32_t n, int maxDeletions, uint32_t* hashes) {
    int32_t count = 0;
    hashes[count++] = deletionHash(s, n);
    char d[kSuggestionWordSize], e[kSuggestionWordSize];
    if (maxDeletions >= 1) {
        for (int32_t i = 0; i < n; ++i) {
            if (i > 0 && s[i] == s[i - 1]) continue;
            std::memcpy(d, s, static_cast<size_t>(i));
            std::memcpy(d + i, s + i + 1, static_cast<size_t>(n - i - 1));
            hashes[count++] = deletionHash(d, n - 1);
            if (maxDeletions < 2) continue;
            // the second deletion after the first, so that each pair of positions comes once
            for (int32_t j = i; j < n - 1; ++j) {
                if (j > i && d[j] == d[j - 1]) continue;
                std::memcpy(e, d, static_cast<size_t>(j));
                std::memcpy(e + j, d + j + 1, static_cast<size_t>(n - 2 - j));
                hashes[count++] = deletionHash(e, n - 2);
            }
        }
    }
    std::sort(hashes, hashes + count);
    return static_cast<int32_t>(std::unique(hashes, hashes + count) - hashes);
}

bool soundsLikeEnglish(int16_t languageId) {
    return languageId == languageIdOf('a', 'm') || languageId == languageIdOf('b', 'r');
}

int32_t phoneticCodeOf(const char* word, char* lower, char* code) {
    int32_t n = 0;
    for (; word[n] && n < kSuggestionWordSize - 1; ++n) lower[n] = toLower(word[n]);
    lower[n] = '\0';
    phoneticCode(lower, code);
    return static_cast<int32_t>(std::strlen(code));
}

namespace {

// Two passes over the words: the first counts the entries of each bucket, the second places the
// ids, so that the table is two flat arrays. keysOf(id, emit) calls emit(hash) for each key of a
// word. False when memory runs short.
template <class KeysOf>
bool fillBuckets(Buckets& table, uint32_t count, KeysOf keysOf) {
    size_t entries = 0;
    for (uint32_t id = 0; id < count; ++id) keysOf(id, [&](uint32_t) { ++entries; });
    // about two entries a bucket
    uint32_t buckets = 1024;
    while (buckets < entries / 2 && buckets < (1u << 30)) buckets *= 2;
    table.mask = buckets - 1;
    table.start = static_cast<uint32_t*>(allocateZeroed(sizeof(uint32_t) * (size_t{buckets} + 2)));
    table.ids = allocateArray<uint32_t>(entries);
    table.entries = entries;
    if (!table.start || !table.ids) return false;
    uint32_t* start = table.start;
    for (uint32_t id = 0; id < count; ++id) keysOf(id, [&](uint32_t h) { ++start[(h & table.mask) + 2]; });
    // start[b + 2] counted bucket b. As running totals, start[b + 1] is where bucket b begins;
    // the fill moves it on to where bucket b ends, so that afterwards bucket b's ids lie from
    // start[b] to start[b + 1].
    for (uint32_t b = 2; b < buckets + 2; ++b) start[b] += start[b - 1];
    for (uint32_t id = 0; id < count; ++id)
        keysOf(id, [&](uint32_t h) { table.ids[start[(h & table.mask) + 1]++] = id; });
    return true;
}

}  // namespace

DeleteIndex* buildDeleteIndex(CompressedLexicon& lexicon, FrequencyTable frequencies) {
    auto* index = static_cast<DeleteIndex*>(allocateZeroed(sizeof(DeleteIndex)));
    Collect c;
    auto fail = [&]() -> DeleteIndex* {
        release(c.text.data);
        release(c.starts.data);
        if (index) {
            releaseDeleteIndex(&index->extra);
        } else {
            releaseFrequencyTable(frequencies);
        }
        return nullptr;
    };
    if (!index) return fail();
    index->extra.release = releaseDeleteIndex;
    index->frequencies = frequencies;
    index->hasFrequencies = frequencies.count > 0;
    index->languageId = compressedLexiconLanguage(lexicon);

    for (uint32_t s = 0; s < segmentCount(lexicon); ++s) {
        if (loadSegmentAt(lexicon, s) < 0) return fail();
        visitSegmentWords(lexicon, s, collectWord, &c);
        if (c.failed) return fail();
    }
    const auto count = static_cast<uint32_t>(c.starts.size / sizeof(uint32_t));
    index->text = c.text.data;
    index->wordStart = reinterpret_cast<uint32_t*>(c.starts.data);
    index->wordCount = count;
    c.text.data = c.starts.data = nullptr;

    index->wordClass = allocateArray<uint8_t>(count);
    if (!index->wordClass) return fail();
    for (uint32_t id = 0; id < count; ++id)
        index->wordClass[id] = frequencyClassOf(index->frequencies, indexWord(*index, id));

    char f[kSuggestionWordSize];
    const bool spelled = fillBuckets(index->spellings, count, [&](uint32_t id, auto emit) {
        forEachKey(f, foldWord(indexWord(*index, id), f), emit);
    });
    if (!spelled) return fail();
    index->soundsAlike = soundsLikeEnglish(index->languageId);
    Bytes codes;
    if (index->soundsAlike) {
        char lower[kSuggestionWordSize];
        index->codeStart = allocateArray<uint32_t>(count);
        if (!index->codeStart) return fail();
        for (uint32_t id = 0; id < count; ++id) {
            index->codeStart[id] = static_cast<uint32_t>(codes.size);
            const int32_t n = phoneticCodeOf(indexWord(*index, id), lower, f);
            if (!codes.append(f, static_cast<size_t>(n) + 1)) {
                release(codes.data);
                return fail();
            }
        }
        index->codeText = codes.data;
        const bool sounded = fillBuckets(index->sounds, count, [&](uint32_t id, auto emit) {
            const char* code = indexCode(*index, id);
            if (*code) forEachKey(code, static_cast<int32_t>(std::strlen(code)), emit);
        });
        if (!sounded) return fail();
    }
    index->bytes = sizeof(DeleteIndex) + c.text.capacity + c.starts.capacity + count + index->spellings.bytes() +
                   index->sounds.bytes() + codes.capacity + (index->codeStart ? sizeof(uint32_t) * count : 0);
    return index;
}

void releaseDeleteIndex(LexiconExtra* extra) {
    auto* index = reinterpret_cast<DeleteIndex*>(extra);
    if (!index) return;
    release(index->text);
    release(index->wordStart);
    release(index->wordClass);
    release(index->spellings.start);
    release(index->spellings.ids);
    release(index->sounds.start);
    release(index->sounds.ids);
    release(index->codeText);
    release(index->codeStart);
    releaseFrequencyTable(index->frequencies);
    release(index);
}

const DeleteIndex* deleteIndexOf(CompressedLexicon& lexicon) {
    if (LexiconExtra* made = lexiconExtra(lexicon)) return reinterpret_cast<const DeleteIndex*>(made);

    const char* source = compressedLexiconPath(lexicon);
    char path[kPathBufferSize + 8];
    std::snprintf(path, sizeof path, "%s", source);
    char* dot = std::strrchr(path, '.');
    const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
    if (dot && (!slash || dot > slash)) *dot = '\0';
    std::strcat(path, ".frq");
    FrequencyTable frequencies{};
    if (readFrequencyFile(path, frequencies) < 0) frequencies = {};  // flat: every word alike

    DeleteIndex* index = buildDeleteIndex(lexicon, frequencies);
    if (!index) {
        writeLog("%s: no room for the index of likely corrections", source);
        return nullptr;
    }
    LexiconExtra* kept = keepLexiconExtra(lexicon, &index->extra);
    if (kept != &index->extra) releaseDeleteIndex(&index->extra);
    return reinterpret_cast<const DeleteIndex*>(kept);
}

}  // namespace orth
