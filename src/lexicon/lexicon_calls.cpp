// The exported lexicon calls: slots are allocated and validated here, and the work is handed to
// the operations of the slot's kind, so a new kind joins by registering its LexiconOps.
#include <cstring>

#include "engine/log.h"
#include "engine/scanner.h"
#include "engine/session.h"
#include "lexicon/compressed_format.h"
#include "lexicon/lexicon.h"
#include "orth.h"
#include "platform/platform.h"

namespace orth {

namespace {

// Up to `count` bytes from the start of the file (fewer when it is shorter or a read fails),
// or -1 when it cannot be opened. The file is closed again at once.
int32_t readFileStart(const char* path, unsigned char* out, int32_t count) {
    platform::FileHandle file = platform::openForRead(path);
    if (file == platform::kInvalidFile) return -1;
    int32_t got = 0;
    while (got < count) {
        int32_t n = platform::readFile(file, out + got, count - got);
        if (n <= 0) break;
        got += n;
    }
    platform::closeFile(file);
    return got;
}

bool isWordAction(int16_t action) {
    switch (action) {
        case ORTH_AUTO_CHANGE_ACTION:
        case ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION:
        case ORTH_CONDITIONAL_CHANGE_ACTION:
        case ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION:
        case ORTH_IGNORE_ACTION:
        case ORTH_EXCLUDE_ACTION:
            return true;
        default:
            return false;
    }
}

// The lowest free slot of the session, or a new one at the end; its index, or -12 (after the
// table's own line) when the table cannot grow. The slot stays free until its lexicon is in.
int32_t allocateLexiconSlot(SlotTable& table) {
    for (int32_t i = 0; i < table.count; ++i)
        if (table.at<LexiconSlot>(i)->kind == FreeSlot) return i;
    LexiconSlot blank{FreeSlot, nullptr};
    return slotAppend(table, &blank);
}

}  // namespace

int32_t detectLexiconKind(const char* path) {
    unsigned char head[260];
    int32_t n = readFileStart(path, head, 4);
    if (n < 0) return ORTH_FILE_OPEN_ERR;
    if (n == 4 && std::memcmp(head, kCompressedMagicBytes, 4) == 0) return CompressedLexiconKind;
    n = readFileStart(path, head, 260);
    if (n < 0) return ORTH_FILE_OPEN_ERR;
    if (n == 260) {
        // Lexicons of the kinds this engine never reads carry their little-endian mark here.
        uint32_t mark = head[256] | head[257] << 8 | head[258] << 16 | static_cast<uint32_t>(head[259]) << 24;
        if ((mark >= 0x57000001 && mark <= 0x57000006) || (mark >= 0x57000400 && mark <= 0x57000402))
            return ORTH_NOT_SUPPORTED_ERR;
    }
    return TextLexiconKind;
}

}  // namespace orth

using namespace orth;

extern "C" ORTH_API int16_t ORTH_CALL ORTH_OpenLex(int16_t sid, const char* path, int32_t cacheBudget) {
    CallFrame f("ORTH_OpenLex");
    if (int16_t e = f.session(sid)) return e;
    int32_t id = allocateLexiconSlot(f.record->lexicons);
    if (id < 0) {
        writeLog("ORTH_OpenLex: Out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    // A null path names no file that could be opened.
    int32_t kind = path ? detectLexiconKind(path) : ORTH_FILE_OPEN_ERR;
    int16_t result = static_cast<int16_t>(kind);
    LexiconSlot* slot = f.record->lexicons.at<LexiconSlot>(id);
    if (kind >= 0) {
        const LexiconOps* ops = lexiconOps(kind);
        result = ops && ops->open ? ops->open(*slot, path, cacheBudget) : int16_t(ORTH_NOT_SUPPORTED_ERR);
    }
    if (result < 0) {
        slot->record = nullptr;
        writeLog("ORTH_OpenLex(%s): returning %hd", path ? path : "", result);
        return result;
    }
    slot->kind = kind;
    f.leave();
    writeLog("ORTH_OpenLex: %s opened; id=%hd", path, static_cast<int16_t>(id));
    return static_cast<int16_t>(id);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CreateLex(int16_t sid, const char* path, int16_t languageId) {
    CallFrame f("ORTH_CreateLex");
    if (int16_t e = f.session(sid)) return e;
    int32_t id = allocateLexiconSlot(f.record->lexicons);
    if (id < 0) {
        writeLog("ORTH_CreateLex: Out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    bool withFile = path && path[0];
    int32_t kind = withFile ? TextLexiconKind : MemoryLexiconKind;
    const LexiconOps* ops = lexiconOps(kind);
    LexiconSlot* slot = f.record->lexicons.at<LexiconSlot>(id);
    int16_t result = ops && ops->create ? ops->create(*slot, withFile ? path : nullptr, languageId)
                                        : int16_t(ORTH_NOT_SUPPORTED_ERR);
    if (result < 0) {
        writeLog("ORTH_CreateLex: returning %hd", result);
        *slot = LexiconSlot{FreeSlot, nullptr};
        return result;
    }
    slot->kind = kind;
    f.leave();
    writeLog("ORTH_CreateLex: %s created; id=%hd", path ? path : "temporary lex", static_cast<int16_t>(id));
    return static_cast<int16_t>(id);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CloseLex(int16_t sid, int16_t lex) {
    CallFrame f("ORTH_CloseLex");
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.lexicon(lex)) return e;
    // The slot is freed while the lock is held and the record closed from a copy after it,
    // so the close never writes into a table that another open may be moving.
    LexiconSlot closing = *f.lex;
    *f.lex = LexiconSlot{FreeSlot, nullptr};
    f.leave();
    writeLog("ORTH_CloseLex: closing %hd", lex);
    closeLexicon(closing);
    return 0;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_ClearLex(int16_t sid, int16_t lex) {
    CallFrame f("ORTH_ClearLex");
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.lexicon(lex)) return e;
    LexiconSlot slot = *f.lex;
    f.leave();
    const LexiconOps* ops = lexiconOps(slot.kind);
    return ops && ops->clear ? ops->clear(slot.record) : int16_t(ORTH_NOT_SUPPORTED_ERR);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_AddToLex(int16_t sid, int16_t lex, const char* word, int16_t action,
                                                    const char* otherWord) {
    if (!isWordAction(action)) {
        writeLog("ORTH_AddToLex: unknown action %hd", action);
        return ORTH_UNKNOWN_ACTION_ERR;
    }
    CallFrame f("ORTH_AddToLex");
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.lexicon(lex)) return e;
    LexiconSlot slot = *f.lex;
    uint32_t options = f.options;
    f.leave();
    // A missing word is no word to add; an empty entry made from it would reach the user's file.
    if (!word) return ORTH_INVALID_WORD_ERR;
    char normalized[kWordBufferSize];
    normalizeWord(word, options, normalized);
    const LexiconOps* ops = lexiconOps(slot.kind);
    return ops && ops->add ? ops->add(slot.record, normalized, action, otherWord) : int16_t(ORTH_NOT_SUPPORTED_ERR);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_DelFromLex(int16_t sid, int16_t lex, const char* word) {
    CallFrame f("ORTH_DelFromLex");
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.lexicon(lex)) return e;
    LexiconSlot slot = *f.lex;
    f.leave();
    if (!word) word = "";  // a missing word is taken as the empty one, as the check calls take it
    const LexiconOps* ops = lexiconOps(slot.kind);
    int16_t result = ops && ops->remove ? ops->remove(slot.record, word) : int16_t(ORTH_NOT_SUPPORTED_ERR);
    if (result < 0) writeLog("ORTH_DelFromLex: returning %hd", result);
    return result;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_FindLexWord(int16_t sid, int16_t lex, const char* word, char* otherWord,
                                                       int16_t otherWordSize) {
    CallFrame f("ORTH_FindLexWord", LockMode::Shared);
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.lexicon(lex)) return e;
    LexiconSlot slot = *f.lex;
    uint32_t options = f.options;
    f.leave();
    if (!word) word = "";  // a missing word is taken as the empty one, as the check calls take it
    char normalized[kWordBufferSize];
    normalizeWord(word, options, normalized);
    int16_t result =
        findInLexicon(slot, normalized, (options & ORTH_CASE_SENSITIVE_OPT) != 0, otherWord, otherWordSize);
    // A word that is not there is an everyday answer, not a failure worth a line.
    if (result < 0 && result != ORTH_NOT_FOUND_ERR) writeLog("ORTH_FindLexWord: returning %hd", result);
    return result;
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_GetLex(int16_t sid, int16_t lex, char* buffer, int32_t bufferSize) {
    CallFrame f("ORTH_GetLex", LockMode::Shared);
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.lexicon(lex)) return e;
    LexiconSlot slot = *f.lex;
    f.leave();
    const LexiconOps* ops = lexiconOps(slot.kind);
    // A missing buffer has no room at all, whatever size comes with it.
    if (!buffer) bufferSize = 0;
    int32_t result = ops && ops->list ? ops->list(slot.record, buffer, bufferSize) : ORTH_NOT_SUPPORTED_ERR;
    if (result < 0) writeLog("ORTH_GetLex: returning %hd", static_cast<int16_t>(result));
    return result;
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_GetLexInfo(int16_t sid, int16_t lex, int32_t* size, int16_t* format,
                                                      int16_t* languageId) {
    CallFrame f("ORTH_GetLexInfo", LockMode::Shared);
    if (int16_t e = f.session(sid)) return e;
    if (int16_t e = f.lexicon(lex)) return e;
    LexiconSlot slot = *f.lex;
    f.leave();
    const LexiconOps* ops = lexiconOps(slot.kind);
    if (format) *format = slot.kind == CompressedLexiconKind ? 0 : 1;
    if (languageId && ops && ops->language) *languageId = ops->language(slot.record);
    if (size) *size = ops && ops->listSize ? ops->listSize(slot.record) : ORTH_NOT_SUPPORTED_ERR;
    return 0;
}
