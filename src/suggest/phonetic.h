// The sound-alike code of an English word, used to keep candidates that sound like the
// misspelling.
#pragma once

namespace orth {

constexpr int kMaxPhoneticCode = 63;

// word is lower case; code receives at most 63 characters and a NUL (a 64-byte buffer).
void phoneticCode(const char* word, char* code);

// Whether phoneticCode(word) and `code` agree up to the end of the shorter one, found without
// coding more of word than the comparison needs.
bool phoneticCodeAgrees(const char* word, const char* code);

}  // namespace orth
