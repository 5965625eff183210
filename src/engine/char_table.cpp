#include "engine/char_table.h"

#include <array>

namespace orth {

namespace {

using Table = std::array<uint8_t, 256>;

// Both ends are included, and the value replaces any earlier bits instead of adding to them.
constexpr void fill(Table& t, int from, int to, uint8_t value) {
    for (int c = from; c <= to; ++c) t[c] = value;
}

constexpr bool isPlainVowel(int c) {
    // Clearing bit 0x20 folds ASCII case: 'e' (0x65) becomes 'E' (0x45).
    int u = c & ~0x20;
    return u == 'A' || u == 'E' || u == 'I' || u == 'O' || u == 'U';
}

constexpr Table makeClasses() {
    Table t{};
    for (int c : {0x09, 0x0A, 0x0D, 0x20}) t[c] = CC_SPACE;
    fill(t, 0x21, 0x2F, CC_PUNCT);
    fill(t, 0x3A, 0x40, CC_PUNCT);
    fill(t, 0x5B, 0x60, CC_PUNCT);
    fill(t, 0x7B, 0x7F, CC_PUNCT);
    fill(t, 0x30, 0x39, CC_DIGIT);
    for (int c = 0x41; c <= 0x5A; ++c) t[c] = CC_LETTER | CC_UPPER | (isPlainVowel(c) ? CC_VOWEL : 0);
    for (int c = 0x61; c <= 0x7A; ++c) t[c] = CC_LETTER | CC_LOWER | (isPlainVowel(c) ? CC_VOWEL : 0);
    fill(t, 0x92, 0x9C, CC_PUNCT);
    fill(t, 0xA1, 0xBF, CC_PUNCT);
    t[0xD7] = t[0xF7] = CC_PUNCT;
    constexpr uint8_t upperVowel = CC_LETTER | CC_UPPER | CC_VOWEL;
    fill(t, 0xC0, 0xC6, upperVowel);
    fill(t, 0xC8, 0xCF, upperVowel);
    fill(t, 0xD2, 0xD6, upperVowel);
    fill(t, 0xD8, 0xDC, upperVowel);
    for (int c : {0xC7, 0xD0, 0xD1, 0xDD, 0xDE, 0xDF}) t[c] = CC_LETTER | CC_UPPER;
    constexpr uint8_t lowerVowel = CC_LETTER | CC_LOWER | CC_VOWEL;
    fill(t, 0xE0, 0xE6, lowerVowel);
    fill(t, 0xE8, 0xF0, lowerVowel);
    fill(t, 0xF2, 0xF6, lowerVowel);
    fill(t, 0xF8, 0xFC, lowerVowel);
    for (int c : {0xE7, 0xF1, 0xFD, 0xFE, 0xFF}) t[c] = CC_LETTER | CC_LOWER;
    // The letters of the code page's 0x80-0x9F: S, Z and Y with their accents, and the OE
    // ligature, a vowel (coeur is written cœur, Œuvre and Žižek begin with letters).
    for (int c : {0x8A, 0x8E, 0x9F}) t[c] = CC_LETTER | CC_UPPER;
    for (int c : {0x9A, 0x9E}) t[c] = CC_LETTER | CC_LOWER;
    t[0x8C] = upperVowel;
    t[0x9C] = lowerVowel;
    return t;
}

constexpr Table makeBases() {
    Table t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<uint8_t>(c);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 32);
    // Each accented range appears once in capitals and once, 0x20 higher, in small letters.
    for (int shift : {0, 0x20}) {
        fill(t, 0xC0 + shift, 0xC6 + shift, 'A');
        t[0xC7 + shift] = 'C';
        fill(t, 0xC8 + shift, 0xCB + shift, 'E');
        fill(t, 0xCC + shift, 0xCF + shift, 'I');
        t[0xD1 + shift] = 'N';
        fill(t, 0xD2 + shift, 0xD6 + shift, 'O');
        t[0xD8 + shift] = 'O';
        fill(t, 0xD9 + shift, 0xDC + shift, 'U');
        t[0xDD + shift] = 'Y';
    }
    t[0xFF] = 'Y';
    t[0xDF] = 'S';
    t[0x8A] = t[0x9A] = 'S';
    t[0x8E] = t[0x9E] = 'Z';
    t[0x8C] = t[0x9C] = 'O';
    t[0x9F] = 'Y';
    return t;
}

// Case moves by 32 within the Latin letters, so 0xDF and 0xFF form a pair; the letters of
// 0x80-0x9F pair 16 apart (and Y with diaeresis with 0xFF, whose capital stays 0xDF).
constexpr Table makeCase(bool upper) {
    const Table classes = makeClasses();
    Table t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = static_cast<uint8_t>(c);
        if (c >= 0x80 && c < 0xA0) continue;
        if (upper && (classes[c] & CC_LOWER)) t[c] = static_cast<uint8_t>(c - 32);
        if (!upper && (classes[c] & CC_UPPER)) t[c] = static_cast<uint8_t>(c + 32);
    }
    for (int c : {0x8A, 0x8C, 0x8E}) {
        if (upper) t[c + 16] = static_cast<uint8_t>(c);
        if (!upper) t[c] = static_cast<uint8_t>(c + 16);
    }
    if (!upper) t[0x9F] = 0xFF;
    return t;
}

constexpr Table makeStops() {
    Table t = makeClasses();
    for (auto& c : t) c = (c & (CC_LETTER | CC_DIGIT)) ? 1 : 0;
    // Stopping at NUL keeps the scan inside the string without a separate end test.
    t[0] = 1;
    return t;
}

}  // namespace

constinit const std::array<uint8_t, 256> charClass = makeClasses();
constinit const std::array<uint8_t, 256> baseLetter = makeBases();
constinit const std::array<uint8_t, 256> stopsScan = makeStops();
constinit const std::array<uint8_t, 256> upperCase = makeCase(true);
constinit const std::array<uint8_t, 256> lowerCase = makeCase(false);

int compareNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // Unsigned values put accented letters after ASCII: 0xE9 ranks above 'z' (0x7A), where a
        // signed char would be negative.
        unsigned char x = static_cast<unsigned char>(toLower(*a));
        unsigned char y = static_cast<unsigned char>(toLower(*b));
        if (x != y) return x < y ? -1 : 1;
        // Both strings end here; if only one had ended, its 0 would already have ranked it lower,
        // so "Ab" against "abc" gives -1.
        if (x == 0) return 0;
    }
}

}  // namespace orth
