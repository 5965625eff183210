#include "suggest/phonetic.h"

#include "engine/char_table.h"

namespace orth {

namespace {

inline bool isVowel(char c) { return (charClass[static_cast<unsigned char>(c)] & CC_VOWEL) != 0; }
inline bool isOneOf(char c, const char* set) {
    for (; *set; ++set)
        if (c == *set) return true;
    return false;
}

// The code being built, dropping characters beyond its 63. With a target the code is only
// compared with it, and coding ends at the first character that decides the comparison.
struct Code {
    char* out;
    const char* target = nullptr;
    int length = 0;
    bool settled = false;
    bool agrees = true;
    bool done() const { return settled || length >= kMaxPhoneticCode; }
    void add(const char* s) {
        for (; *s && !done(); ++s) {
            if (target) {
                // A target that ends here is a prefix of this code: they agree.
                if (!target[length] || target[length] != *s) {
                    agrees = !target[length];
                    settled = true;
                    return;
                }
                ++length;
            } else {
                out[length++] = *s;
            }
        }
    }
};

// Codes the letter at w[0]; returns how many characters it consumed.
int codeLetter(const char* w, bool first, Code& code) {
    char next = w[1];
    // "after next" is only read when next is a letter, so it never lies past the NUL.
    auto after = [&] { return w[2]; };
    switch (w[0]) {
        case 'b':
            code.add("B");
            return 1;
        case 'c':
            if (next == 'i' && after() == 'a') return code.add("X"), 3;
            if (isOneOf(next, "iey")) return code.add("S"), 2;
            if (next == 'k') return code.add("K"), 2;
            return code.add("K"), 1;
        case 'd':
            if (next == 'g' && isOneOf(after(), "eyi")) return code.add("J"), 3;
            return code.add("T"), 1;
        case 'f':
        case 'v':
            return code.add("F"), 1;
        case 'g':
            if (next == 'h') {
                char a = after();
                return code.add("K"), (a == 0 || isVowel(a)) ? 2 : 1;
            }
            if (next == 'n') return code.add("N"), 2;
            if (next == 'g') return code.add("K"), 2;
            if (isOneOf(next, "iey")) return code.add("J"), 2;
            return code.add("K"), 1;
        case 'h':
            if (!first && isVowel(w[-1]) && !isVowel(next)) return 1;
            return code.add("H"), 1;
        case 'j':
            return code.add("J"), 1;
        case 'k':
        case 'q':
            return code.add("K"), 1;
        case 'l':
            return code.add("L"), 1;
        case 'm':
            if (next == 'b' && after() == 0) return code.add("M"), 2;
            return code.add("M"), 1;
        case 'n':
            return code.add("N"), 1;
        case 'p':
            if (next == 'h') return code.add("F"), 2;
            return code.add("P"), 1;
        case 'r':
            return code.add("R"), 1;
        case 's':
            if (next == 'h') return code.add("X"), 2;
            if (next == 'i' && isOneOf(after(), "oa")) return code.add("X"), 3;
            if (next == 'c' && after() == 'h') return code.add("SK"), 3;
            return code.add("S"), 1;
        case 't':
            if (next == 'h') return code.add("0"), 2;
            if (next == 'i' && isOneOf(after(), "oa")) return code.add("X"), 3;
            if (next == 'c' && after() == 'h') return code.add("X"), 3;
            return code.add("T"), 1;
        case 'w':
            if (isVowel(next)) code.add("W");
            return 1;
        case 'x':
            return code.add("KS"), 1;
        case 'y':
            if (isVowel(next)) code.add("Y");
            return 1;
        case 'z':
            return code.add("S"), 1;
        default:
            return 1;
    }
}

// The rules for the word's first letters; returns where the main loop starts.
int codeStart(const char* w, Code& code) {
    switch (w[0]) {
        case 'a':
            if (w[1] == 'e') return code.add("E"), 2;
            return code.add("A"), 1;
        case 'e':
            return code.add("E"), 1;
        case 'i':
            return code.add("I"), 1;
        case 'o':
            return code.add("O"), 1;
        case 'u':
            return code.add("U"), 1;
        case 'g':
        case 'k':
        case 'p':
            if (w[1] == 'n') return code.add("N"), 2;
            return 0;
        case 'w':
            if (w[1] == 'r') {
                code.add("R");
                // The fourth character exists only when the third does.
                if (w[2] && w[3] == 'h') return code.add("H"), 4;
                return 2;
            }
            if (w[1] == 'h') return code.add("H"), 2;
            return 0;
        case 'x':
            return code.add("S"), 1;
        default:
            return 0;
    }
}

void runCode(const char* word, Code& code) {
    int i = codeStart(word, code);
    while (word[i] && !code.done()) {
        if (word[i] == word[i + 1]) {
            if (word[i] == 'c') {
                code.add("KK");
                i += 2;
            } else if (word[i] == 'g') {
                code.add("K");
                i += 2;
            } else {
                i += 1;
            }
            if (!word[i] || code.done()) break;
        }
        i += codeLetter(word + i, i == 0, code);
    }
}

}  // namespace

void phoneticCode(const char* word, char* out) {
    Code code{out};
    runCode(word, code);
    out[code.length] = 0;
}

bool phoneticCodeAgrees(const char* word, const char* code) {
    Code coder{nullptr, code};
    runCode(word, coder);
    // Coding ran to its end (or to 63 characters) without a difference: this code is a prefix
    // of the target.
    return coder.agrees;
}

}  // namespace orth
