// The session calls: opening a session, and closing it with everything it holds.
#include "engine/log.h"
#include "engine/session.h"
#include "lexicon/compressor.h"
#include "lexicon/lexicon.h"
#include "orth.h"

using namespace orth;

extern "C" ORTH_API int16_t ORTH_CALL ORTH_OpenSession(void) {
    CallFrame f("ORTH_OpenSession");
    if (!sessionTableReady()) {
        writeLog("ORTH_OpenSession: Out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    SlotTable& sessions = sessionTable();
    // The id is the record's index. The first record not in use is taken again, and the table
    // grows only when there is none: with 0 and 2 open and 1 closed, the new session gets 1.
    int32_t id = 0;
    while (id < sessions.count && sessions.at<SessionRecord>(id)->inUse) ++id;
    if (id == sessions.count) {
        SessionRecord blank{};
        if (slotAppend(sessions, &blank) < 0) {
            f.leave();
            writeLog("ORTH_OpenSession: Out of memory");
            return ORTH_OUT_OF_MEMORY_ERR;
        }
    }
    // Looked up only after the append, which may move the table's storage.
    SessionRecord* s = sessions.at<SessionRecord>(id);
    *s = SessionRecord{};
    if (slotInit(s->lexicons, sizeof(LexiconSlot), 4) != 0) {
        writeLog("ORTH_OpenSession: Out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    if (slotInit(s->blocks, sizeof(BlockRecord), 4) != 0) {
        writeLog("ORTH_OpenSession: Out of memory");
        slotFree(s->lexicons);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    s->language = kDefaultLanguage;
    s->options = ORTH_DEFAULT_OPTIONS;
    s->compressor = nullptr;
    // Set last: when an allocation above fails, inUse is still 0 and the record stays free for a
    // later open.
    s->inUse = 1;
    writeLog("ORTH_OpenSession: session %hd opened", static_cast<int16_t>(id));
    return static_cast<int16_t>(id);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CloseSession(int16_t sid) {
    CallFrame f("ORTH_CloseSession");
    if (int16_t e = f.session(sid)) return e;
    SessionRecord* s = f.record;
    // The lexicons are closed before their table is freed, because the slots lie in its storage;
    // the blocks below follow the same order.
    for (int32_t i = 0; i < s->lexicons.count; ++i) {
        LexiconSlot* slot = s->lexicons.at<LexiconSlot>(i);
        if (slot->kind == FreeSlot) continue;
        writeLog("ORTH_CloseSession: closing lexId %d", static_cast<int>(i));
        closeLexicon(*slot);
    }
    slotFree(s->lexicons);
    for (int32_t i = 0; i < s->blocks.count; ++i) {
        BlockRecord* b = s->blocks.at<BlockRecord>(i);
        if (b->text) releaseBlock(*b);
    }
    slotFree(s->blocks);
    if (s->compressor) {
        releaseCompressor(s->compressor);
        s->compressor = nullptr;
    }
    // From here the next ORTH_OpenSession may take this id. It overwrites the record without
    // freeing anything, so all that the record owned must be released by now.
    s->inUse = 0;
    writeLog("ORTH_CloseSession: Session %hd closed", sid);
    return 0;
}
