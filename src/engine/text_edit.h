// Editing a NUL-terminated text in place: the two moves that every string and block edit is
// made of.
#pragma once

#include <cstdint>

namespace orth {

// Removes count characters at position (cut to what follows it; a negative count removes
// nothing) and returns the number removed. position must lie within the text.
int32_t deleteText(char* text, int32_t position, int32_t count);

// Inserts insertion at position and returns the new length, or ORTH_BUFFER_TOO_SMALL_ERR with
// the text unchanged when the result would not fit below size. position must lie within the text.
int32_t insertText(char* text, int32_t size, int32_t position, const char* insertion);

// Whether position lies within the text (0 to its length), reading no byte past its NUL.
bool withinText(const char* text, int32_t position);

// Replaces the word at or after cursor, removing its length at the cursor itself; the new
// length, ORTH_NOT_FOUND_ERR without a word, or ORTH_BUFFER_TOO_SMALL_ERR with the text unchanged.
int32_t replaceWordAt(char* text, int32_t size, int32_t cursor, const char* newWord, uint32_t options);

// Deletes the word at or after cursor with the white space before it, copying what goes into
// deleted (cut to deletedSize - 1; may be null); returns where the deletion began, or
// ORTH_NOT_FOUND_ERR with nothing deleted when no word follows the cursor.
int32_t deleteWordAt(char* text, int32_t cursor, uint32_t options, char* deleted, int32_t deletedSize);

}  // namespace orth
