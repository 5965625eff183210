#include "lexicon/text_lexicon.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/alloc.h"
#include "engine/char_table.h"
#include "engine/log.h"
#include "lexicon/language.h"
#include "orth.h"
#include "platform/platform.h"

namespace orth {

namespace {

// A line of up to 128 bytes comes in whole with room to spare, so a longer one shows as such.
constexpr int32_t kLineBufferSize = 131;
// The longest word (and other word) the engine works with.
constexpr int32_t kWordLength = 63;
// The lexicon path, the name the platform picks, and room to spare.
constexpr size_t kTempNameSize = kLexiconPathSize + 64;
constexpr int32_t kCopyChunk = 256;

constexpr unsigned kDefaultLockWaitMs = 10000;
std::atomic<unsigned> lockWaitMs{kDefaultLockWaitMs};

bool copyPath(char (&out)[kLexiconPathSize], const char* path) {
    size_t n = std::strlen(path);
    if (n >= kLexiconPathSize) return false;
    std::memcpy(out, path, n + 1);
    return true;
}

bool isSeparator(char c) {
    char sep = platform::pathSeparator();
    return c == '/' || c == sep || (sep == '\\' && c == ':');
}

// The folder part of a path, its last separator included ("" for a bare name).
void folderOf(const char* path, char (&folder)[kLexiconPathSize]) {
    size_t end = 0;
    for (size_t i = 0; path[i]; ++i)
        if (isSeparator(path[i])) end = i + 1;
    std::memcpy(folder, path, end);
    folder[end] = '\0';
}

// A fresh name in the lexicon's own folder: the replace that ends a save then stays on one
// volume, where it can be done in one step.
bool temporaryNameBeside(const char* path, char* out, size_t size) {
    char folder[kLexiconPathSize];
    folderOf(path, folder);
    out[0] = '\0';
    return platform::temporaryFileName(folder, out, size);
}

// Why the file cannot hold an entry as given, or null. A line that begins with '#' is a
// comment (or, first, the header), the word ends at the first TAB, and CR LF ends the line;
// a plain word list has no empty entries.
const char* unholdable(const char* word, const char* otherWord) {
    auto breaksLine = [](const char* text) { return std::strpbrk(text, "\t\r\n") != nullptr; };
    if (!word[0]) return "the word is empty";
    if (word[0] == '#') return "the word begins with '#'";
    if (breaksLine(word)) return "the word holds a TAB, CR or LF";
    if (otherWord && breaksLine(otherWord)) return "the other word holds a TAB, CR or LF";
    return nullptr;
}

// One entry line as read. Sound readings of what the format leaves open:
//  - a line longer than 128 bytes was not written by the engine; it keeps its first 130
//    bytes, its word is cut to 63 bytes like any word the engine takes in, and its other word
//    to 63, so the entry fits one line when it is written back;
//  - a TAB as the last byte gives the action NUL and no other word;
//  - a NUL byte ends the word (or the other word) it falls in.
// A plain word list writes each word alone, so an empty word there is no entry at all.
int16_t addLine(MemoryLexicon& target, char* line, int32_t length, bool cut, bool noHeader) {
    if (length == 0 || line[0] == '#') return 0;
    bool damaged = cut || length > kTextLineLength;
    char* tab = static_cast<char*>(std::memchr(line, '\t', static_cast<size_t>(length)));
    int32_t wordLength = tab ? static_cast<int32_t>(tab - line) : length;
    int16_t action = ORTH_IGNORE_ACTION;
    const char* other = nullptr;
    if (tab) {
        int32_t after = length - wordLength - 1;  // bytes behind the TAB
        action = after > 0 ? static_cast<unsigned char>(tab[1]) : 0;
        if (after > 1) {
            other = tab + 2;
            if (after - 1 > kWordLength) tab[2 + kWordLength] = '\0';
            if (!other[0]) other = nullptr;
        }
    }
    if (damaged && wordLength > kWordLength) wordLength = kWordLength;
    line[wordLength] = '\0';
    if (noHeader && !line[0]) return 0;
    return target.addWord(line, action, other);
}

// The line a save writes for an entry, at most 128 bytes; its length. Each entry a load
// produced comes back from its line unchanged.
int32_t entryLine(const LexEntry& e, bool noHeader, char (&out)[kTextLineLength + 1]) {
    int32_t n = 0;
    auto put = [&](const char* bytes, size_t count) {
        for (size_t i = 0; i < count && n < kTextLineLength; ++i) out[n++] = bytes[i];
    };
    size_t wordLength = std::strlen(e.word);
    if (noHeader) {
        put(e.word, wordLength);
        return n;
    }
    size_t otherLength = e.otherWord ? std::strlen(e.otherWord) : 0;
    char action = static_cast<char>(e.action & 0xFF);
    put(e.word, wordLength);
    if (wordLength + 2 > static_cast<size_t>(kTextLineLength) && action == ORTH_IGNORE_ACTION && !otherLength)
        return n;  // no room for "TAB i": the word alone reads back as 'i'
    put("\t", 1);
    if (action == 0 && !otherLength) return n;  // a line ending in TAB reads back as action NUL
    put(&action, 1);
    if (otherLength) put(e.otherWord, otherLength);
    return n;
}

// The rename could not replace the file (on Windows, say, another program holds it open
// without allowing that); copy the finished temporary file over it instead. That copy is not
// one step, so the temporary file stays until the lexicon file is known complete.
int16_t copyOver(const char* temp, const char* path) {
    BufferedFile* in = openBufferedFile(temp, false);
    if (!in) {
        writeLog("can't open %s for reading", temp);
        platform::removeFile(temp);
        return ORTH_FILE_WRITE_ERR;
    }
    BufferedFile* out = openBufferedFile(path, true);
    if (!out) {
        writeLog("can't open %s for writing", path);
        closeBufferedFile(in);
        platform::removeFile(temp);  // the lexicon file was not opened, so it is still whole
        return ORTH_FILE_WRITE_ERR;
    }
    char chunk[kCopyChunk];
    bool complete = true;
    for (int32_t n; (n = in->read(chunk, kCopyChunk)) > 0;) {
        if (out->write(chunk, n) != n) {
            complete = false;
            break;
        }
    }
    if (in->failed()) complete = false;
    closeBufferedFile(in);
    if (!out->sync()) complete = false;
    if (!closeBufferedFile(out)) complete = false;
    if (!complete) {
        // The temporary file holds the only complete copy of the words now: it stays.
        writeLog("Write error on %s", path);
        return ORTH_FILE_WRITE_ERR;
    }
    if (!platform::removeFile(temp)) writeLog("can't remove %s", temp);
    return 0;
}

char* copyString(const char* text) {
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocate(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// Opens a file of the lexicon. Running out of memory is not the file's fault, and the host must
// not take it for a missing or locked dictionary: then `failure` is ORTH_OUT_OF_MEMORY_ERR after
// its line; otherwise, on failure, it stays 0 for the caller to say what could not be opened.
BufferedFile* openFile(const char* path, bool forWriting, int16_t& failure) {
    bool noMemory = false;
    BufferedFile* f = openBufferedFile(path, forWriting, &noMemory);
    failure = 0;
    if (!f && noMemory) {
        writeLog("out of memory");
        failure = ORTH_OUT_OF_MEMORY_ERR;
    }
    return f;
}

}  // namespace

int16_t parseLidLine(const char* line) {
    constexpr size_t kTokenLength = 9;
    char token[kTokenLength + 1] = "";
    int index = 0;
    const char* p = line;
    while (*p && index < 2) {
        while (*p && isSpace(*p)) ++p;
        if (!*p) break;
        size_t n = 0;
        for (; *p && !isSpace(*p); ++p)
            if (n < kTokenLength) token[n++] = *p;
        token[n] = '\0';
        ++index;
    }
    if (index < 2) return languageFromHeaderNumber(0);
    const char* q = token;
    bool negative = *q == '-';
    if (negative) ++q;
    long number = 0;
    for (; *q >= '0' && *q <= '9'; ++q) number = number * 10 + (*q - '0');
    return languageFromHeaderNumber(negative ? -number : number);
}

int16_t loadTextLexicon(TextLexicon& lex, BufferedFile& file, bool merge) {
    // A merge reads into a lexicon of its own and adds it in only once the whole file was
    // read: a file that cannot be read to its end must not cost the memory copy any word.
    MemoryLexicon staging;
    MemoryLexicon* target = &lex.words;
    if (merge) {
        if (int16_t e = staging.create(16, lex.words.languageId)) {
            writeLog("Can't load %s", lex.path);
            return e;
        }
        target = &staging;
    } else {
        lex.words.clearWords();
    }
    char line[kLineBufferSize];
    bool cut = false;
    int32_t length = file.readLine(line, kLineBufferSize, &cut);
    bool header = length >= 0 && line[0] == '#';
    int16_t language = header ? parseLidLine(line) : kAnyLanguage;
    int16_t result = 0;
    // Without a header the first line is an entry like the others.
    if (!header && length >= 0) result = addLine(*target, line, length, cut, true);
    while (result == 0 && (length = file.readLine(line, kLineBufferSize, &cut)) >= 0)
        result = addLine(*target, line, length, cut, !header);
    if (result == 0 && file.failed()) result = ORTH_FILE_READ_ERR;
    if (result == 0 && merge) {
        for (const LexEntry& e : staging) {
            result = lex.words.addWord(e.word, e.action, e.otherWord);
            if (result != 0) break;
        }
    }
    if (merge) staging.destroy();
    if (result != 0) {
        writeLog("Can't load %s", lex.path);
        if (!merge) lex.words.clearWords();
        return result;
    }
    if (!header) lex.noHeader = 1;
    lex.words.languageId = language;
    return 0;
}

int16_t saveTextLexicon(const TextLexicon& lex, const SaveTarget& target, bool* replaced, const char* without,
                        bool noEntries) {
    *replaced = false;
    char temp[kTempNameSize];
    if (!temporaryNameBeside(target.file, temp, sizeof temp)) {
        writeLog("Can't open %s for writing", temp[0] ? temp : lex.path);
        return ORTH_FILE_ACCESS_ERR;
    }
    int16_t failure;
    BufferedFile* f = openFile(temp, true, failure);
    if (!f) {
        if (failure) return failure;
        writeLog("Can't open %s for writing", temp);
        return ORTH_FILE_ACCESS_ERR;
    }
    // The mode first, before any word is in it: a private dictionary's words are never
    // readable by others, not even in the temporary file.
    bool written = platform::copyFileAttributes(target.state, temp);
    if (written && !lex.noHeader) {
        char header[16];
        std::snprintf(header, sizeof header, "#LID %d", static_cast<int>(lex.words.languageId));
        written = f->writeLine(header) >= 0;
    }
    char line[kTextLineLength + 1];
    if (!noEntries) {
        for (const LexEntry& e : lex.words) {
            if (!written) break;
            if (without && std::strcmp(e.word, without) == 0) continue;
            written = f->writeLine(line, entryLine(e, lex.noHeader, line)) >= 0;
        }
    }
    // The file must be whole on the disk before it takes the old one's place.
    if (written && !f->sync()) written = false;
    if (!closeBufferedFile(f)) written = false;
    if (!written) {
        writeLog("%s: file write err", temp);
        platform::removeFile(temp);
        return ORTH_FILE_WRITE_ERR;
    }
    // A file of several names keeps them all only when it is rewritten in place: the copy,
    // which leaves the temporary file until the lexicon file is complete again.
    if (target.state.links <= 1 && platform::replaceFile(temp, target.file)) {
        *replaced = true;
        char folder[kLexiconPathSize];
        folderOf(target.file, folder);
        // Until the folder is on the disk, a power loss could bring the old file back.
        if (!platform::syncFolder(folder)) {
            writeLog("%s: can't sync the folder", target.file);
            return ORTH_FILE_WRITE_ERR;
        }
        return 0;
    }
    int16_t result = copyOver(temp, target.file);
    *replaced = result == 0;
    return result;
}

int16_t reloadIfChanged(TextLexicon& lex, const SaveTarget& target) {
    // A file that is gone holds no words to merge; the save makes it anew.
    if (!target.state.exists || platform::sameFileState(target.state, lex.known)) return 0;
    int16_t failure;
    BufferedFile* f = openFile(target.file, false, failure);
    if (!f) {
        if (failure) return failure;
        writeLog("%s: Can't open", lex.path);
        return ORTH_FILE_OPEN_ERR;
    }
    int16_t result = loadTextLexicon(lex, *f, true);
    closeBufferedFile(f);
    if (result != 0) return result;
    lex.known = target.state;
    return 0;
}

namespace {

// Takes the writer lock of the lexicon's file, refuses a file that a save must not replace,
// and merges another writer's change. On success the caller owns target.lock and ends the
// change with finishChange.
int16_t beginChange(TextLexicon& lex, SaveTarget& target, bool merge = true) {
    target.lock = platform::kNoFileLock;
    if (!platform::resolveLinks(lex.path, target.file, sizeof target.file)) {
        writeLog("%s: can't follow the link", lex.path);
        return ORTH_FILE_ACCESS_ERR;
    }
    // Looked at before the lock as well: locking opens the file, and opening a device or a
    // FIFO may do more than read it.
    platform::FileState before{};
    bool known = platform::fileState(target.file, &before);
    if (known && before.exists && !before.regular) {
        writeLog("%s is not a regular file", target.file);
        return ORTH_FILE_ACCESS_ERR;
    }
    const unsigned waitMs = lockWaitMs.load();
    platform::LockResult locked = platform::lockFile(target.file, waitMs, &target.lock);
    if (locked != platform::LockResult::Taken) {
        if (locked == platform::LockResult::TimedOut)
            writeLog("%s: another writer held the lock for %u ms", target.file, waitMs);
        else
            writeLog("%s: can't lock", target.file);
        return ORTH_FILE_WRITE_ERR;
    }
    int16_t result = 0;
    if (!platform::fileState(target.file, &target.state)) {
        writeLog("%s: Can't open", lex.path);
        result = ORTH_FILE_OPEN_ERR;
    } else if (target.state.exists && !target.state.regular) {
        writeLog("%s is not a regular file", target.file);
        result = ORTH_FILE_ACCESS_ERR;
    } else if (target.state.exists && target.state.readOnly) {
        // Its owner made it so; a save must not quietly make it writable again.
        writeLog("%s is read-only", target.file);
        result = ORTH_FILE_ACCESS_ERR;
    } else if (merge) {
        result = reloadIfChanged(lex, target);
    }
    if (result != 0) {
        platform::unlockFile(target.lock);
        target.lock = platform::kNoFileLock;
    }
    return result;
}

// Saves under the lock that beginChange took and releases it. `replaced` as for saveTextLexicon;
// once the file holds the words, its new state is the known one.
int16_t finishChange(TextLexicon& lex, SaveTarget& target, bool* replaced, const char* without = nullptr,
                     bool noEntries = false) {
    int16_t result = saveTextLexicon(lex, target, replaced, without, noEntries);
    if (*replaced) {
        platform::fileState(target.file, &lex.known);
        // Killed saves of other processes left their temporary files here; this one is done.
        char folder[kLexiconPathSize];
        folderOf(target.file, folder);
        platform::removeStaleTemporaryFiles(folder);
    }
    platform::unlockFile(target.lock);
    target.lock = platform::kNoFileLock;
    return result;
}

}  // namespace

namespace {

// A writer that rewrites a file in place (one of several links, or one the replace could not
// take) leaves it torn until it is done; a reader waits for the writers' lock to read it whole.
// A file that is missing or not a regular file is not locked (nor made, should it go just
// now), and a reader that cannot have the lock reads all the same, as it always did.
int16_t openLocked(TextLexicon& lex, const char* path);

platform::FileLock lockForReading(const char* path) {
    platform::FileLock lock = platform::kNoFileLock;
    char target[kLexiconPathSize];
    platform::FileState state{};
    if (platform::resolveLinks(path, target, sizeof target) && platform::fileState(target, &state) && state.exists &&
        state.regular)
        platform::lockFile(target, lockWaitMs.load(), &lock, false);
    return lock;
}

}  // namespace

int16_t openTextLexicon(TextLexicon& lex, const char* path) {
    // A path cut to fit would name another file, and the saves would go there.
    if (std::strlen(path) >= kLexiconPathSize) {
        writeLog("%s: file open error", path);
        return ORTH_FILE_OPEN_ERR;
    }
    platform::FileLock lock = lockForReading(path);
    int16_t result = openLocked(lex, path);
    platform::unlockFile(lock);
    return result;
}

namespace {

int16_t openLocked(TextLexicon& lex, const char* path) {
    int16_t failure = 0;
    BufferedFile* f = openFile(path, false, failure);
    if (!f) {
        if (failure) return failure;
        writeLog("%s: file open error", path);
        return ORTH_FILE_OPEN_ERR;
    }
    // The state of the very file read: a save made after this open is another writer's.
    if (!f->state(&lex.known)) lex.known = platform::FileState{};
    lex.noHeader = 0;
    copyPath(lex.path, path);
    new (&lex.words) MemoryLexicon{};
    if (int16_t e = lex.words.create(16, kAnyLanguage)) {
        closeBufferedFile(f);
        return e;
    }
    int16_t result = loadTextLexicon(lex, *f, false);
    closeBufferedFile(f);
    if (result != 0) lex.words.destroy();
    return result;
}

}  // namespace

int16_t createTextLexicon(TextLexicon& lex, const char* path, int16_t languageId) {
    lex.known = platform::FileState{};
    lex.noHeader = 0;
    if (!copyPath(lex.path, path)) return ORTH_FILE_ACCESS_ERR;
    new (&lex.words) MemoryLexicon{};
    if (int16_t e = lex.words.create(16, languageId)) return e;
    // A file that exists but cannot be read is someone's file all the same: never truncate it.
    BufferedFile* existing = openBufferedFile(path, false);
    if (existing || platform::fileExists(path)) {
        closeBufferedFile(existing);
        writeLog("%s already exists", path);
        lex.words.destroy();
        return ORTH_FILE_EXISTS_ERR;
    }
    BufferedFile* f = openBufferedFile(path, true);
    if (!f || !closeBufferedFile(f)) {
        lex.words.destroy();
        return ORTH_FILE_ACCESS_ERR;
    }
    // The empty file is locked and written like any other, but not merged: read, an empty
    // file is a plain word list, and the new lexicon is to have its header.
    SaveTarget target;
    bool replaced = false;
    int16_t e = beginChange(lex, target, false);
    if (e == 0) e = finishChange(lex, target, &replaced);
    if (e != 0) {
        lex.words.destroy();
        return e;
    }
    writeLog("%s created", path);
    return 0;
}

void closeTextLexicon(TextLexicon& lex) { lex.words.destroy(); }

int16_t addToTextLexicon(TextLexicon& lex, const char* word, int16_t action, const char* otherWord) {
    if (otherWord && !otherWord[0]) otherWord = nullptr;  // an empty other word is none
    if (const char* why = unholdable(word, otherWord)) {
        writeLog("Can't add word to %s (%ld): %s", lex.path, static_cast<long>(ORTH_INVALID_WORD_ERR), why);
        return ORTH_INVALID_WORD_ERR;
    }
    SaveTarget target;
    if (int16_t e = beginChange(lex, target)) return e;
    // The entry this add replaces, kept to be put back if the file cannot be written: the
    // file still holds it then, and the next save must not lose it.
    int32_t at = lex.words.lowerBound(word);
    bool replaces = at < lex.words.size() && std::strcmp(lex.words[at].word, word) == 0;
    int16_t oldAction = replaces ? lex.words[at].action : 0;
    char* oldOther = nullptr;
    int16_t result = 0;
    if (replaces && lex.words[at].otherWord && !(oldOther = copyString(lex.words[at].otherWord)))
        result = ORTH_OUT_OF_MEMORY_ERR;
    if (result == 0) result = lex.words.addWord(word, action, otherWord);
    if (result != 0) {
        platform::unlockFile(target.lock);
        writeLog("Can't add word to %s (%ld)", lex.path, static_cast<long>(result));
        release(oldOther);
        return result;
    }
    bool replaced = false;
    result = finishChange(lex, target, &replaced);
    if (result != 0) {
        writeLog("Can't write %s (%ld)", lex.path, static_cast<long>(result));
        // The file did not take the entry: memory goes back to what the file holds. Should
        // putting the old entry back fail, the new one stays: the word is kept.
        if (!replaced) {
            if (replaces)
                lex.words.addWord(word, oldAction, oldOther);
            else
                lex.words.deleteWord(word);
        }
    }
    release(oldOther);
    return result;
}

int16_t deleteFromTextLexicon(TextLexicon& lex, const char* word) {
    if (lex.words.findWord(word, true, nullptr, 0) < 0) {
        writeLog("%s doesn't exist in %s", word, lex.path);
        return ORTH_NOT_FOUND_ERR;
    }
    SaveTarget target;
    if (int16_t e = beginChange(lex, target)) return e;
    // The file is written without the word first; memory follows once the file holds that.
    bool replaced = false;
    int16_t result = finishChange(lex, target, &replaced, word);
    if (result != 0) writeLog("Can't save %s (%ld)", lex.path, static_cast<long>(result));
    if (!replaced) return result;
    if (int16_t e = lex.words.deleteWord(word)) {
        writeLog("Can't delete %s from %s", word, lex.path);
        return e;
    }
    return result;
}

int16_t clearTextLexicon(TextLexicon& lex) {
    // The words leave memory only once the file no longer holds them, so a clear that cannot
    // be written leaves the lexicon whole rather than empty over a full file. A clear empties
    // the file whatever it holds, so it merges nothing first.
    SaveTarget target;
    if (int16_t e = beginChange(lex, target, false)) return e;
    bool replaced = false;
    int16_t result = finishChange(lex, target, &replaced, nullptr, true);
    if (result != 0) writeLog("Can't write %s (%ld)", lex.path, static_cast<long>(result));
    if (replaced) lex.words.clearWords();
    return result;
}

namespace {

bool isWordAction(unsigned char c) {
    return c == ORTH_IGNORE_ACTION || c == ORTH_EXCLUDE_ACTION || c == ORTH_AUTO_CHANGE_ACTION ||
           c == ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION || c == ORTH_CONDITIONAL_CHANGE_ACTION ||
           c == ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION;
}

// A word as the engine writes one: 1 to 63 bytes, none of them a control byte; a space only
// where the file says by its header that it is a dictionary.
bool plausibleWord(const char* text, size_t length, bool spaces) {
    if (length == 0 || length > static_cast<size_t>(kWordLength)) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || (c == ' ' && !spaces)) return false;
    }
    return true;
}

// "#LID" and a number: the header that the engine writes.
bool engineHeader(const char* line) {
    if (std::strncmp(line, "#LID", 4) != 0 || !isSpace(line[4])) return false;
    const char* p = line + 4;
    while (isSpace(*p)) ++p;
    if (*p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    while (isSpace(*p)) ++p;
    return *p == '\0';
}

}  // namespace

int16_t isUserDictionary(const char* path) {
    platform::FileState state{};
    if (!platform::fileState(path, &state) || !state.exists) return ORTH_FILE_OPEN_ERR;
    if (!state.regular) return 0;
    int32_t kind = detectLexiconKind(path);
    if (kind < 0) return kind == ORTH_FILE_OPEN_ERR ? int16_t(ORTH_FILE_OPEN_ERR) : int16_t(0);
    if (kind != TextLexiconKind) return 0;
    bool noMemory = false;
    BufferedFile* f = openBufferedFile(path, false, &noMemory);
    if (!f) return noMemory ? ORTH_OUT_OF_MEMORY_ERR : ORTH_FILE_OPEN_ERR;
    char line[kLineBufferSize];
    bool cut = false, header = false, first = true, looksRight = true;
    for (int32_t length; looksRight && (length = f->readLine(line, kLineBufferSize, &cut)) >= 0; first = false) {
        // A NUL, or a line longer than the engine writes, is no line of a word list.
        if (cut || length > kTextLineLength || std::memchr(line, '\0', static_cast<size_t>(length))) {
            looksRight = false;
        } else if (first && line[0] == '#') {
            header = engineHeader(line);
        } else if (length > 0 && line[0] != '#') {
            const char* tab = static_cast<const char*>(std::memchr(line, '\t', static_cast<size_t>(length)));
            size_t wordLength = tab ? static_cast<size_t>(tab - line) : static_cast<size_t>(length);
            looksRight = plausibleWord(line, wordLength, header);
            if (looksRight && tab && tab + 1 < line + length) {
                looksRight = isWordAction(static_cast<unsigned char>(tab[1]));
                size_t otherLength = static_cast<size_t>(line + length - (tab + 2));
                if (looksRight && otherLength) looksRight = plausibleWord(tab + 2, otherLength, true);
            }
        }
    }
    bool readError = f->failed();
    closeBufferedFile(f);
    if (readError) return ORTH_FILE_READ_ERR;
    return looksRight ? 1 : 0;
}

// --- the kind's operations -----------------------------------------------------------------

namespace {

TextLexicon* textOf(void* record) { return static_cast<TextLexicon*>(record); }

template <int16_t (*Fill)(TextLexicon&, const char*, int16_t)>
int16_t makeText(LexiconSlot& slot, const char* path, int16_t language) {
    auto* lex = static_cast<TextLexicon*>(allocate(sizeof(TextLexicon)));
    if (!lex) {
        writeLog("out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    new (lex) TextLexicon{};
    if (int16_t e = Fill(*lex, path, language)) {
        release(lex);
        return e;
    }
    slot.record = lex;
    return 0;
}

int16_t openFill(TextLexicon& lex, const char* path, int16_t) { return openTextLexicon(lex, path); }

int16_t openText(LexiconSlot& slot, const char* path, int32_t) { return makeText<openFill>(slot, path, 0); }
int16_t createText(LexiconSlot& slot, const char* path, int16_t languageId) {
    return makeText<createTextLexicon>(slot, path, languageId);
}
int16_t addText(void* r, const char* word, int16_t action, const char* otherWord) {
    return addToTextLexicon(*textOf(r), word, action, otherWord);
}
int16_t removeText(void* r, const char* word) { return deleteFromTextLexicon(*textOf(r), word); }
int16_t findText(void* r, const char* word, bool caseSensitive, char* otherWord, int16_t otherWordSize) {
    return textOf(r)->words.findWord(word, caseSensitive, otherWord, otherWordSize);
}
int16_t clearText(void* r) { return clearTextLexicon(*textOf(r)); }
void closeText(void* r) {
    closeTextLexicon(*textOf(r));
    release(r);
}
int32_t listText(void* r, char* buffer, int32_t bufferSize) { return textOf(r)->words.listWords(buffer, bufferSize); }
int32_t listSizeText(void* r) { return textOf(r)->words.listSize(); }
int16_t languageText(void* r) { return textOf(r)->words.languageId; }

}  // namespace

const LexiconOps textLexiconOps = {
    .open = openText,
    .create = createText,
    .add = addText,
    .remove = removeText,
    .find = findText,
    .clear = clearText,
    .close = closeText,
    .list = listText,
    .listSize = listSizeText,
    .language = languageText,
};

}  // namespace orth

extern "C" ORTH_API int16_t ORTH_CALL ORTH_IsUserLex(const char* path) {
    if (!path) return ORTH_FILE_OPEN_ERR;
    return orth::isUserDictionary(path);
}

namespace orth::test {
void setWriterLockWait(unsigned milliseconds) {
    orth::lockWaitMs = milliseconds ? milliseconds : orth::kDefaultLockWaitMs;
}
}  // namespace orth::test
