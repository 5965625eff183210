#include "support.h"

using namespace orthtest;

TEST(Options, SetReturnsWhetherAnyBitOfTheMaskWasOn) {
    Session s;
    EXPECT_EQ(ORTH_SetOption(s, 0x1, 1), 0);
    EXPECT_EQ(ORTH_SetOption(s, 0x1, 1), 1);
    EXPECT_EQ(ORTH_SetOption(s, 0x1, 0), 1);
    EXPECT_EQ(ORTH_GetOption(s, 0x1), 0);
    // a mask of several bits: only 0x2 on, clearing 0x3 answers 1 and leaves both clear
    ORTH_SetOption(s, 0x2, 1);
    EXPECT_EQ(ORTH_SetOption(s, 0x3, 0), 1);
    EXPECT_EQ(ORTH_GetOption(s, 0x1), 0);
    EXPECT_EQ(ORTH_GetOption(s, 0x2), 0);
    // Get answers 1 when any bit of the mask is on
    EXPECT_EQ(ORTH_GetOption(s, 0x3 | ORTH_CASE_SENSITIVE_OPT), 1);
    // an unnamed bit is stored and returned
    EXPECT_EQ(ORTH_SetOption(s, 0x00400000, 1), 0);
    EXPECT_EQ(ORTH_GetOption(s, 0x00400000), 1);
}

TEST(Options, LanguageIsAValueNotABit) {
    Session s;
    EXPECT_EQ(ORTH_SetOption(s, ORTH_LANGUAGE_OPT, 25202), 24941);
    EXPECT_EQ(ORTH_GetOption(s, ORTH_LANGUAGE_OPT), 25202);
    // only the low 16 bits are kept, and the result is sign-extended
    EXPECT_EQ(ORTH_SetOption(s, ORTH_LANGUAGE_OPT, 0x1234FFFF), 25202);
    EXPECT_EQ(ORTH_GetOption(s, ORTH_LANGUAGE_OPT), -1);
    // the language id never touches the option word (0x80000002 includes bit 0x2)
    EXPECT_EQ(ORTH_GetOption(s, 0x80000000u), 0);
    EXPECT_EQ(ORTH_GetOption(s, 0x2), 0);
}
