#include "lexicon/text_lexicon.h"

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

int64_t modificationTime(const char* path) {
    int64_t seconds = 0;
    return platform::fileModificationTime(path, &seconds) ? seconds : 0;
}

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

// A fresh name in the lexicon's own folder: the replace that ends a save then stays on one
// volume, where it can be done in one step.
bool temporaryNameBeside(const char* path, char* out, size_t size) {
    char folder[kLexiconPathSize];
    size_t end = 0;
    for (size_t i = 0; path[i]; ++i)
        if (isSeparator(path[i])) end = i + 1;
    std::memcpy(folder, path, end);
    folder[end] = '\0';
    out[0] = '\0';
    return platform::temporaryFileName(folder, out, size);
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

int16_t saveTextLexicon(const TextLexicon& lex, const char* without, bool noEntries) {
    char temp[kTempNameSize];
    if (!temporaryNameBeside(lex.path, temp, sizeof temp)) {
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
    bool written = true;
    if (!lex.noHeader) {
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
    if (platform::replaceFile(temp, lex.path)) return 0;
    return copyOver(temp, lex.path);
}

int16_t reloadIfChanged(TextLexicon& lex) {
    int64_t changed = modificationTime(lex.path);
    if (changed <= lex.timeStamp) return 0;
    int16_t failure;
    BufferedFile* f = openFile(lex.path, false, failure);
    if (!f) {
        if (failure) return failure;
        writeLog("%s: Can't open", lex.path);
        return ORTH_FILE_OPEN_ERR;
    }
    int16_t result = loadTextLexicon(lex, *f, true);
    closeBufferedFile(f);
    if (result != 0) return result;
    lex.timeStamp = changed;
    return 0;
}

int16_t openTextLexicon(TextLexicon& lex, const char* path) {
    // A path cut to fit would name another file, and the saves would go there.
    int16_t failure = 0;
    BufferedFile* f = std::strlen(path) < kLexiconPathSize ? openFile(path, false, failure) : nullptr;
    if (!f) {
        if (failure) return failure;
        writeLog("%s: file open error", path);
        return ORTH_FILE_OPEN_ERR;
    }
    lex.timeStamp = platform::secondsSinceEpoch();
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

int16_t createTextLexicon(TextLexicon& lex, const char* path, int16_t languageId) {
    lex.timeStamp = platform::secondsSinceEpoch();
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
    if (int16_t e = saveTextLexicon(lex)) {
        lex.words.destroy();
        return e;
    }
    lex.timeStamp = modificationTime(lex.path);
    writeLog("%s created", path);
    return 0;
}

void closeTextLexicon(TextLexicon& lex) { lex.words.destroy(); }

int16_t addToTextLexicon(TextLexicon& lex, const char* word, int16_t action, const char* otherWord) {
    if (int16_t e = reloadIfChanged(lex)) return e;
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
        writeLog("Can't add word to %s (%ld)", lex.path, static_cast<long>(result));
        release(oldOther);
        return result;
    }
    result = saveTextLexicon(lex);
    if (result != 0) {
        writeLog("Can't write %s (%ld)", lex.path, static_cast<long>(result));
        // Should putting the old entry back fail, the new one stays: the word is kept.
        if (replaces)
            lex.words.addWord(word, oldAction, oldOther);
        else
            lex.words.deleteWord(word);
        release(oldOther);
        return result;
    }
    release(oldOther);
    lex.timeStamp = modificationTime(lex.path);
    return 0;
}

int16_t deleteFromTextLexicon(TextLexicon& lex, const char* word) {
    if (lex.words.findWord(word, true, nullptr, 0) < 0) {
        writeLog("%s doesn't exist in %s", word, lex.path);
        return ORTH_NOT_FOUND_ERR;
    }
    if (int16_t e = reloadIfChanged(lex)) return e;
    // The file is written without the word first; memory follows once the file holds that.
    if (int16_t e = saveTextLexicon(lex, word)) {
        writeLog("Can't save %s (%ld)", lex.path, static_cast<long>(e));
        return e;
    }
    if (int16_t e = lex.words.deleteWord(word)) {
        writeLog("Can't delete %s from %s", word, lex.path);
        return e;
    }
    lex.timeStamp = modificationTime(lex.path);
    return 0;
}

int16_t clearTextLexicon(TextLexicon& lex) {
    // The words leave memory only once the file no longer holds them, so a clear that cannot
    // be written leaves the lexicon whole rather than empty over a full file.
    if (int16_t e = saveTextLexicon(lex, nullptr, true)) {
        writeLog("Can't write %s (%ld)", lex.path, static_cast<long>(e));
        return e;
    }
    lex.words.clearWords();
    lex.timeStamp = modificationTime(lex.path);
    return 0;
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
