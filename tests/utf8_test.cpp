// The UTF-8 conversion that hosts and the tool use at their boundary.
#include <string>

#include "support.h"

namespace {

struct Converted {
    int32_t result;
    std::string text;
    int32_t unheld, firstInvalid;
};

Converted fromUtf8(const std::string& in, uint32_t flags = 0, int32_t size = 64) {
    std::string out(static_cast<size_t>(size), '\x55');
    Converted c{};
    c.result =
        ORTH_FromUtf8(in.data(), static_cast<int32_t>(in.size()), out.data(), size, flags, &c.unheld, &c.firstInvalid);
    c.text = out.c_str();
    return c;
}

std::string toUtf8(const std::string& in) {
    std::string out(in.size() * 3 + 1, '\x55');
    int32_t n = ORTH_ToUtf8(in.data(), static_cast<int32_t>(in.size()), out.data(), static_cast<int32_t>(out.size()));
    EXPECT_GE(n, 0) << in;
    return out.substr(0, static_cast<size_t>(n < 0 ? 0 : n));
}

}  // namespace

TEST(Utf8, ConvertsOneByteACharacterBothWays) {
    struct Case {
        const char* utf8;
        const char* cp1252;
        int32_t unheld;
    } cases[] = {
        {"plain", "plain", 0},
        {"crème brûlée", "cr\xE8me br\xFBl\xE9\x65", 0},
        {"isn\xE2\x80\x99t", "isn\x92t", 0},          // U+2019, the typographic apostrophe
        {"c\xC5\x93ur \xC5\xBD", "c\x9Cur \x8E", 0},  // œ and Ž live in 0x80-0x9F
        {"\xE2\x82\xAC 5", "\x80 5", 0},              // the euro sign
        {"Dvo\xC5\x99\xC3\xA1k", "Dvo\x81\xE1k", 1},  // ř is not in the code page
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "\x81\xF3\x64\x81", 2},
        {"\xF0\x9F\x98\x80!", "\x81!", 1},  // four bytes, one character
    };
    for (const Case& k : cases) {
        Converted c = fromUtf8(k.utf8);
        EXPECT_EQ(c.result, static_cast<int32_t>(std::string(k.cp1252).size())) << k.utf8;
        EXPECT_EQ(c.text, k.cp1252) << k.utf8;
        EXPECT_EQ(c.unheld, k.unheld) << k.utf8;
        EXPECT_EQ(c.firstInvalid, -1) << k.utf8;
        if (k.unheld == 0) {
            EXPECT_EQ(toUtf8(k.cp1252), k.utf8);
        }
    }
}

TEST(Utf8, TheModifierApostropheIsTheCodePagesApostrophe) {
    EXPECT_EQ(fromUtf8("don\xCA\xBCt").text, "don\x92t");
    EXPECT_EQ(toUtf8("don\x92t"), "don\xE2\x80\x99t");
}

TEST(Utf8, InvalidSequencesFailOrFallBackByteForByte) {
    struct Case {
        std::string utf8;
        int32_t at;
    } cases[] = {
        {"caf\xE9 ok", 3},        // Latin-1
        {"ab\xC3", 2},            // cut short at the end
        {"\xC0\xAF", 0},          // overlong
        {"x\xED\xA0\x80", 1},     // a surrogate
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"ok \xE2\x80 then", 3},  // a continuation byte missing
    };
    for (const Case& k : cases) {
        Converted strict = fromUtf8(k.utf8);
        EXPECT_EQ(strict.result, ORTH_BAD_FORMAT_ERR) << k.utf8;
        EXPECT_EQ(strict.firstInvalid, k.at) << k.utf8;
        EXPECT_EQ(strict.text, "");
        Converted loose = fromUtf8(k.utf8, ORTH_UTF8_CP1252_FALLBACK);
        EXPECT_EQ(loose.firstInvalid, k.at) << k.utf8;
        EXPECT_EQ(loose.result, static_cast<int32_t>(k.utf8.size())) << k.utf8;  // every byte kept as itself
        EXPECT_EQ(loose.text, k.utf8);
    }
    // Valid sequences around a stray byte are still read as UTF-8.
    EXPECT_EQ(fromUtf8("\xC3\xA9t\xE9 \xC3\xA9", ORTH_UTF8_CP1252_FALLBACK).text, "\xE9t\xE9 \xE9");
}

TEST(Utf8, LengthsNulsAndBuffers) {
    // A NUL within the length is a character; -1 stops at the first NUL.
    const char withNul[] = "a\0\xC3\xA9";
    char out[8];
    EXPECT_EQ(ORTH_FromUtf8(withNul, 4, out, sizeof out, 0, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(out, 3), std::string("a\0\xE9", 3));
    EXPECT_EQ(ORTH_FromUtf8(withNul, -1, out, sizeof out, 0, nullptr, nullptr), 1);
    // length + 1 bytes always suffice, one fewer does not when every byte is ASCII
    EXPECT_EQ(fromUtf8("abcdef", 0, 7).result, 6);
    Converted tight = fromUtf8("abcdef", 0, 6);
    EXPECT_EQ(tight.result, ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(tight.text, "");
    EXPECT_EQ(fromUtf8("\xC3\xA9\xC3\xA9", 0, 3).result, 2);
    // 3 * length + 1 bytes always suffice for the way back
    char wide[4];
    EXPECT_EQ(ORTH_ToUtf8("\x80", 1, wide, 4), 3);
    EXPECT_EQ(ORTH_ToUtf8("\x80", 1, wide, 3), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(std::string(wide), "");
    std::string replacements;
    for (int i = 0; i < 5; ++i) replacements += "\xEF\xBF\xBD";  // U+FFFD
    EXPECT_EQ(toUtf8("\x81\x8D\x8F\x90\x9D"), replacements);
    // no input, no room
    EXPECT_EQ(ORTH_FromUtf8(nullptr, 0, out, sizeof out, 0, nullptr, nullptr), ORTH_BAD_FORMAT_ERR);
    EXPECT_EQ(ORTH_FromUtf8("a", -2, out, sizeof out, 0, nullptr, nullptr), ORTH_BAD_FORMAT_ERR);
    EXPECT_EQ(ORTH_FromUtf8("a", 1, nullptr, 8, 0, nullptr, nullptr), ORTH_BUFFER_TOO_SMALL_ERR);
    EXPECT_EQ(ORTH_ToUtf8("a", 1, out, 0), ORTH_BUFFER_TOO_SMALL_ERR);
}
