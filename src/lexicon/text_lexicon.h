// A user dictionary kept in a text file (.tlx): read whole into a memory lexicon when opened,
// written back whole after every change, and merged with the file first when another writer
// changed it meanwhile.
//
// The file is lines of 8-bit text ending in CR LF: an optional header "#LID <number>", then
// one entry per line, "word TAB action otherWord", or a word alone (action 'i'). A file
// without a header is a plain word list and is written back as one.
//
// The words on disk are the user's own, so every path here keeps one complete copy of them
// on disk: a save writes a complete temporary file beside the lexicon and then replaces the
// old file in one step, and a failed read or merge never leaves fewer words in memory than a
// later save would need.
//
// Several writers may share one file: editors, the orth tool, threads of one host. Each change
// holds the file's writer lock from the look at the file, through the merge of another
// writer's words and the write, to the replace, so no writer saves over words it has not
// seen. Another writer's change is told by the file's state (identity, size, times to the
// nanosecond), never by whole seconds. The replace keeps what the file is: a symbolic link
// is written through to its target, the mode (and the owner where allowed) is kept, a file
// with more than one name is rewritten in place, and anything but a regular file, or a file
// nobody may write, is refused.
#pragma once

#include <cstdint>

#include "lexicon/buffered_file.h"
#include "lexicon/lexicon.h"
#include "lexicon/memory_lexicon.h"

namespace orth {

constexpr int32_t kLexiconPathSize = 516;  // 515 bytes of a path and the NUL
// Lines are written at most this long; longer ones on reading count as damaged.
constexpr int32_t kTextLineLength = 128;

struct TextLexicon {
    MemoryLexicon words;        // its language id is the lexicon's
    platform::FileState known;  // the state of the file that the words are known to hold
    char path[kLexiconPathSize];
    int16_t noHeader;  // the file had no header line: it stays a plain word list
};

// Both fill a TextLexicon that the caller allocated (raw storage is fine). On failure nothing
// is left to release. The open reads under the writers' lock when it can have it, so that a
// file being rewritten in place is read whole.
int16_t openTextLexicon(TextLexicon& lex, const char* path);
int16_t createTextLexicon(TextLexicon& lex, const char* path, int16_t languageId);
void closeTextLexicon(TextLexicon& lex);

// The changes, each written to the file before it returns 0. A failure leaves the file as it
// was and the memory copy as it was before the call (a merge with the file may have added
// words to it). One failure comes after the file took the change, and then memory keeps it
// too: the folder could not be synced, so the rename may not survive a power loss (-23).
// A file that is read-only or not a regular file is refused (-24) and left as it is.
//
// An add refuses, with ORTH_INVALID_WORD_ERR, a word that the file cannot hold as it is: an
// empty one, one that begins with '#' (a comment or header line), or one holding a TAB, CR
// or LF; and an other word holding a TAB, CR or LF.
//
// Another writer holding the lock longer than the lock wait makes a change fail with
// ORTH_FILE_WRITE_ERR and its log line.
int16_t addToTextLexicon(TextLexicon& lex, const char* word, int16_t action, const char* otherWord);
int16_t deleteFromTextLexicon(TextLexicon& lex, const char* word);
int16_t clearTextLexicon(TextLexicon& lex);

// Reads the file's lines into `words`; when merging, the file's entries are added to those
// already in memory (replacing entries of the same word) and only once the whole file has
// been read, so that a failure leaves the memory copy as it was.
int16_t loadTextLexicon(TextLexicon& lex, BufferedFile& file, bool merge);
// The language id that a header line names.
int16_t parseLidLine(const char* line);
// The file a save replaces, locked for this writer: the lexicon path with its links followed,
// and that file's state once the lock was taken.
struct SaveTarget {
    char file[kLexiconPathSize];
    platform::FileState state;
    platform::FileLock lock;
};

// Writes the words to target.file. `without` (an entry's word) is left out and `noEntries`
// writes the header alone: a delete or a clear writes the file first and changes the memory
// copy only once the file holds the result. *replaced tells whether the file now holds the
// words, which it may even when the result is a failure (see the changes above).
int16_t saveTextLexicon(const TextLexicon& lex, const SaveTarget& target, bool* replaced, const char* without = nullptr,
                        bool noEntries = false);
// Merges the file into memory when its state is not the known one; the caller holds the lock.
int16_t reloadIfChanged(TextLexicon& lex, const SaveTarget& target);

// Whether the file at `path` is a user dictionary as the engine writes them, rather than some
// other file that ORTH_OpenLex would read as one (any file it does not recognise): a regular
// file of lines of at most 128 bytes without NUL bytes, whose entries are words of 1 to 63
// bytes without control bytes, with one of the six actions, and without spaces unless the file
// begins with the engine's "#LID" header. 1 when it is, 0 when it is not, or a negative result
// when the file cannot be read (ORTH_IsUserLex exports it).
int16_t isUserDictionary(const char* path);

// The operations of TextLexiconKind; the slot's record is a TextLexicon.
extern const LexiconOps textLexiconOps;

}  // namespace orth

namespace orth::test {
// How long a change waits for another writer's lock (10 seconds unless a test sets it); 0
// puts the default back.
void setWriterLockWait(unsigned milliseconds);
}  // namespace orth::test
