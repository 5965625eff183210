// The two character tables of the engine and the case rules built on them. Text is Windows-1252
// bytes; every part of the system asks these tables what a character is, so that the scanner,
// the checker, the lexicons and the suggestion engine agree on letters, case and accents.
#pragma once

#include <array>
#include <cstdint>

namespace orth {

// Class bits of charClass.
constexpr uint8_t CC_LETTER = 0x01;
constexpr uint8_t CC_DIGIT = 0x02;
constexpr uint8_t CC_PUNCT = 0x04;
constexpr uint8_t CC_SPACE = 0x08;
constexpr uint8_t CC_LOWER = 0x10;
constexpr uint8_t CC_UPPER = 0x20;
constexpr uint8_t CC_VOWEL = 0x40;

extern const std::array<uint8_t, 256> charClass;
// The unaccented upper-case base of each letter; 0 for non-letters and for letters without one.
extern const std::array<uint8_t, 256> baseLetter;
// 1 for the letters, the digits and the NUL, where the scan from one word to the next stops; a
// table of its own makes that scan one test a character.
extern const std::array<uint8_t, 256> stopsScan;
// Each character in upper and in lower case (itself when it has no other case).
extern const std::array<uint8_t, 256> upperCase;
extern const std::array<uint8_t, 256> lowerCase;

inline uint8_t classOf(char c) { return charClass[static_cast<unsigned char>(c)]; }
inline uint8_t baseOf(char c) { return baseLetter[static_cast<unsigned char>(c)]; }
// A bit for each base letter (bit b - 'A'), and bit 26 for a character without one.
inline uint32_t baseBit(char c) {
    const unsigned char b = baseOf(c);
    return b ? 1u << (b - 'A') : 1u << 26;
}
inline bool isLetter(char c) { return classOf(c) & CC_LETTER; }
inline bool isDigit(char c) { return classOf(c) & CC_DIGIT; }
inline bool isAlnum(char c) { return classOf(c) & (CC_LETTER | CC_DIGIT); }
inline bool isSpace(char c) { return classOf(c) & CC_SPACE; }
inline bool isUpper(char c) { return classOf(c) & CC_UPPER; }
inline bool isLower(char c) { return classOf(c) & CC_LOWER; }
// 0x92 is the typographic apostrophe of the code page; both count wherever an apostrophe does.
inline bool isApostrophe(char c) { return c == '\'' || c == '\x92'; }

// Case moves by 32 within the Latin letters (so 0xDF and 0xFF form a pair) and by 16 for S, Z
// with caron and the OE ligature; Y with diaeresis has 0xFF for its small letter.
inline char toUpper(char c) { return static_cast<char>(upperCase[static_cast<unsigned char>(c)]); }
inline char toLower(char c) { return static_cast<char>(lowerCase[static_cast<unsigned char>(c)]); }

// <0, 0 or >0 as the lower-case forms compare byte by byte, unsigned.
int compareNoCase(const char* a, const char* b);

}  // namespace orth
