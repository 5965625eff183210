// The deletion index: made in two passes over the dictionary's words, the first counting the
// entries of each bucket and the second placing the word ids, so that the index is three flat
// arrays and the passes need nothing but the words themselves.
#include "suggest/delete_index.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/log.h"
#include "orth.h"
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
    // A count taken from running text holds a capitalised word under its capitals only when it
    // has no lower-case twin, and the dictionary may hold either form.
    char other[kSuggestionWordSize];
    const size_t n = std::min<size_t>(std::strlen(word), kSuggestionWordSize - 1);
    std::memcpy(other, word, n);
    other[n] = '\0';
    if (n == 0) return 0;
    if (isUpper(other[0])) {
        for (size_t i = 0; i < n; ++i) other[i] = toLower(other[i]);
    } else {
        other[0] = toUpper(other[0]);
    }
    return frequencyClass(table, other);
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
    index->languageId = lexicon.languageId;

    for (uint32_t s = 0; s < lexicon.segmentCount; ++s) {
        SegmentDescriptor& d = *lexicon.segments[s];
        if (loadSegment(lexicon, d) < 0) return fail();
        decodeSegmentWords(lexicon, d, collectWord, &c);
        if (c.failed) return fail();
    }
    const auto count = static_cast<uint32_t>(c.starts.size / sizeof(uint32_t));
    index->text = c.text.data;
    index->wordStart = reinterpret_cast<uint32_t*>(c.starts.data);
    index->wordCount = count;
    c.text.data = c.starts.data = nullptr;

    // First pass: how many entries, so that the buckets number about half of them.
    size_t entries = 0;
    char f[kSuggestionWordSize];
    for (uint32_t id = 0; id < count; ++id) {
        const int32_t n = foldWord(indexWord(*index, id), f);
        forEachKey(f, n, [&](uint32_t) { ++entries; });
    }
    uint32_t buckets = 1024;
    while (buckets < entries / 2 && buckets < (1u << 30)) buckets *= 2;
    index->bucketMask = buckets - 1;
    index->bucketStart = static_cast<uint32_t*>(allocateZeroed(sizeof(uint32_t) * (size_t{buckets} + 2)));
    index->ids = allocateArray<uint32_t>(entries);
    index->wordClass = allocateArray<uint8_t>(count);
    if (!index->bucketStart || !index->ids || !index->wordClass) return fail();

    uint32_t* start = index->bucketStart;
    for (uint32_t id = 0; id < count; ++id) {
        const int32_t n = foldWord(indexWord(*index, id), f);
        forEachKey(f, n, [&](uint32_t h) { ++start[(h & index->bucketMask) + 2]; });
        index->wordClass[id] = frequencyClassOf(index->frequencies, indexWord(*index, id));
    }
    // start[b + 2] counted bucket b. As running totals, start[b + 1] is where bucket b begins;
    // the fill moves it on to where bucket b ends, so that afterwards bucket b's ids lie from
    // start[b] to start[b + 1].
    for (uint32_t b = 2; b < buckets + 2; ++b) start[b] += start[b - 1];
    for (uint32_t id = 0; id < count; ++id) {
        const int32_t n = foldWord(indexWord(*index, id), f);
        forEachKey(f, n, [&](uint32_t h) { index->ids[start[(h & index->bucketMask) + 1]++] = id; });
    }
    index->bytes = sizeof(DeleteIndex) + c.text.capacity + c.starts.capacity + sizeof(uint32_t) * (buckets + 2) +
                   sizeof(uint32_t) * entries + count;
    return index;
}

void releaseDeleteIndex(LexiconExtra* extra) {
    auto* index = reinterpret_cast<DeleteIndex*>(extra);
    if (!index) return;
    release(index->text);
    release(index->wordStart);
    release(index->wordClass);
    release(index->bucketStart);
    release(index->ids);
    releaseFrequencyTable(index->frequencies);
    release(index);
}

const DeleteIndex* deleteIndexOf(CompressedLexicon& lexicon) {
    std::atomic_ref<LexiconExtra*> extra(lexicon.extra);
    if (LexiconExtra* made = extra.load(std::memory_order_acquire)) return reinterpret_cast<const DeleteIndex*>(made);

    char path[sizeof lexicon.path + 8];
    std::strcpy(path, lexicon.path);
    char* dot = std::strrchr(path, '.');
    const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
    if (dot && (!slash || dot > slash)) *dot = '\0';
    std::strcat(path, ".frq");
    FrequencyTable frequencies{};
    if (readFrequencyFile(path, frequencies) < 0) frequencies = {};  // flat: every word alike

    DeleteIndex* index = buildDeleteIndex(lexicon, frequencies);
    if (!index) {
        writeLog("%s: no room for the index of likely corrections", lexicon.path);
        return nullptr;
    }
    // Two calls may make it at once; the first to publish wins and the other's goes.
    LexiconExtra* expected = nullptr;
    if (!extra.compare_exchange_strong(expected, &index->extra, std::memory_order_acq_rel)) {
        releaseDeleteIndex(&index->extra);
        return reinterpret_cast<const DeleteIndex*>(expected);
    }
    return index;
}

}  // namespace orth
