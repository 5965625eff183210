// The scanner and the checker on arbitrary text under arbitrary option words, driven through
// the exported calls as a host drives them: walking a string report by report, checking it as
// one word, counting, walking and editing it as a block and as a string. Nothing may crash,
// read or write outside the buffers it was given, or leave a host without progress.
//
// Input: 4 bytes of option word, 1 byte word-buffer size, 1 byte replacement size, then the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "orth.h"

namespace {

struct Fixture {
    int16_t session = ORTH_OpenSession();
    Fixture() {
        struct Entry {
            const char* word;
            int16_t action;
            const char* other;
        } entries[] = {
            {"the", 'i', nullptr},
            {"is", 'i', nullptr},
            {"a", 'i', nullptr},
            {"well", 'i', nullptr},
            {"known", 'i', nullptr},
            {"London", 'i', nullptr},
            {"\xE9"
             "cole",
             'i', nullptr},
            {"\xE9l\xE8ve", 'i', nullptr},
            {"book", 'i', nullptr},
            {"case", 'i', nullptr},
            {"teh", 'A', "the"},
            {"colour", 'a', "color"},
            {"recieve", 'C', "receive"},
            {"wrod", 'e', nullptr},
            {"John", 'i', nullptr},
            {"o", 'i', nullptr},
            {"clock", 'i', nullptr},
            {"ab", 'i', nullptr},
            {"IBM", 'i', nullptr},
            {"McDonald", 'i', nullptr},
            {"s", 'c', "ess"},
        };
        int16_t lex = ORTH_CreateLex(session, nullptr, ORTH_LANG_AMERICAN_ENGLISH);
        for (const Entry& e : entries) ORTH_AddToLex(session, lex, e.word, e.action, e.other);
    }
};

// A buffer of exactly the size given, so that AddressSanitizer sees any byte past it.
std::vector<char> exact(int size) { return std::vector<char>(size > 0 ? static_cast<size_t>(size) : 0, '\x7e'); }
char* data(std::vector<char>& v) { return v.empty() ? nullptr : v.data(); }

void expectTerminated(const std::vector<char>& buffer) {
    if (!buffer.empty() && !memchr(buffer.data(), 0, buffer.size())) abort();
}

void walkString(int16_t s, const char* text, int16_t wordSize, int16_t replacementSize) {
    std::vector<char> word = exact(wordSize), replacement = exact(replacementSize);
    int32_t cursor = 0;
    for (int reports = 0; reports < 4096; ++reports) {
        const int32_t from = cursor;
        int16_t r = ORTH_CheckString(s, text, &cursor, data(word), wordSize, data(replacement), replacementSize);
        if (r == ORTH_CHECK_END_OF_TEXT) return;
        if (r < 0 || cursor < from) abort();
        expectTerminated(word);
        // a report must name a word, or a host that moves past it never gets further
        size_t length = word.empty() ? 0 : strlen(word.data());
        if (length == 0) abort();
        cursor += static_cast<int32_t>(length);
    }
}

void walkBlock(int16_t s, const char* text, int32_t length, int16_t wordSize, int16_t replacementSize) {
    const int32_t size = length + 32;
    std::vector<char> own(static_cast<size_t>(size));
    memcpy(own.data(), text, static_cast<size_t>(length));
    int16_t b = ORTH_OpenBlock(s, own.data(), length, size, 0);
    if (b < 0) abort();
    std::vector<char> word = exact(wordSize), replacement = exact(replacementSize);
    for (int steps = 0; steps < 4096; ++steps) {
        int16_t r = ORTH_CheckBlock(s, b, data(word), wordSize, data(replacement), replacementSize);
        if (r == ORTH_CHECK_END_OF_TEXT) break;
        if (r < 0) abort();
        if ((r & ORTH_CHECK_AUTO_CHANGE) && !replacement.empty() && memchr(replacement.data(), 0, replacement.size()))
            ORTH_ReplaceBlockWord(s, b, replacement.data());
        else if (r & ORTH_CHECK_DOUBLED_WORD)
            ORTH_DelBlockWord(s, b, data(word), wordSize);
        if (ORTH_NextBlockWord(s, b) < 0) break;
        int32_t textLength, blockSize, cursor, words;
        ORTH_GetBlockInfo(s, b, &textLength, &blockSize, &cursor, &words);
        if (textLength >= blockSize || cursor < 0 || cursor > textLength || words < 0) abort();
    }
    ORTH_InsertBlockText(s, b, "inserted ");
    ORTH_DelBlockText(s, b, 3);
    ORTH_CloseBlock(s, b);
}

void editString(int16_t s, const char* text, int32_t length) {
    const int32_t size = length + 16;
    std::vector<char> own(static_cast<size_t>(size));
    memcpy(own.data(), text, static_cast<size_t>(length) + 1);
    char word[64];
    int32_t at = ORTH_GetStringWord(s, own.data(), length / 2, word, sizeof word);
    if (at >= 0) {
        ORTH_ReplaceStringWord(s, own.data(), size, at, "replacement");
        std::vector<char> deleted = exact(7);
        ORTH_DelStringWord(s, own.data(), at, data(deleted), 7);
        expectTerminated(deleted);
    }
    ORTH_InsertStringText(s, own.data(), size, length / 3, "xy");
    ORTH_DelStringText(s, own.data(), length / 4, 5);
    if (strlen(own.data()) >= static_cast<size_t>(size)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static Fixture fixture;
    const int16_t s = fixture.session;
    if (size < 6) return 0;
    uint32_t options;
    memcpy(&options, bytes, 4);
    // Bit 31 would make the language option id out of the mask; it has no effect anyway.
    options &= 0x7FFFFFFFu;
    ORTH_SetOption(s, 0x7FFFFFFFu, 0);
    if (options) ORTH_SetOption(s, options, 1);
    // Sizes from -8 to 71: none, tiny, cut and whole words.
    const int16_t wordSize = static_cast<int16_t>(bytes[4] % 80) - 8;
    const int16_t replacementSize = static_cast<int16_t>(bytes[5] % 80) - 8;
    const std::vector<char> text(bytes + 6, bytes + size);
    std::vector<char> terminated(text);
    terminated.push_back('\0');
    const char* t = terminated.data();
    const int32_t length = static_cast<int32_t>(strlen(t));

    walkString(s, t, wordSize, replacementSize);
    std::vector<char> replacement = exact(replacementSize);
    if (ORTH_CheckWord(s, t, data(replacement), replacementSize) < 0) abort();
    if (ORTH_CountStringWords(s, t) < 0) abort();
    walkBlock(s, t, length, wordSize, replacementSize);
    editString(s, t, length);
    return 0;
}
