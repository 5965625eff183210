/*
 * Sessions live in one table, and a session's index there is the id the host gets. A call that
 * works on a session builds a CallFrame, which takes the engine lock, turns ids into record
 * pointers and gives the lock back when it goes out of scope. Opening takes the lowest free slot
 * and marks it in use last; closing releases what the record holds and clears the mark, so the id
 * can be given out again.
 */
#include "engine/session.h"

#include "engine/alloc.h"
#include "engine/lock.h"
#include "engine/log.h"
#include "lexicon/compressor.h"
#include "orth.h"

namespace orth {

namespace {
SlotTable gSessions;  // created by the first open, never released
bool gSessionsReady = false;

// Null for a negative id, one past the table, a closed session, or before the first open. The
// pointer holds only under the lock, since an append can move the table.
SessionRecord* sessionAt(int16_t sid) {
    if (sid < 0 || !gSessionsReady || sid >= gSessions.count) return nullptr;
    SessionRecord* s = gSessions.at<SessionRecord>(sid);
    return s->inUse ? s : nullptr;
}
}  // namespace

CallFrame::CallFrame(const char* callName, LockMode mode) : name(callName) {
    lockEnter(mode);
    locked_ = true;
}

CallFrame::~CallFrame() {
    if (locked_) lockLeave();
}

// A second call, or the destructor afterwards, finds locked_ false and does not leave the lock
// again.
void CallFrame::leave() {
    if (locked_) lockLeave();
    locked_ = false;
    record = nullptr;
}

int16_t CallFrame::session(int16_t id, bool log) {
    record = sessionAt(id);
    if (!record) {
        if (log) writeLog("%s: bad session id %hd", name, id);
        return ORTH_BAD_SESSION_ID_ERR;
    }
    sid = id;
    options = record->options;
    return 0;
}

// Needs a successful session() first, as record is used unchecked. An id within range may still
// name a free slot.
int16_t CallFrame::lexicon(int16_t id) {
    SlotTable& t = record->lexicons;
    if (id < 0 || id >= t.count || t.at<LexiconSlot>(id)->kind == FreeSlot) {
        writeLog("%s: bad lex id %hd", name, id);
        return ORTH_BAD_LEX_ID_ERR;
    }
    lex = t.at<LexiconSlot>(id);
    return 0;
}

int16_t CallFrame::block(int16_t id, bool log) {
    SlotTable& t = record->blocks;
    if (id < 0 || id >= t.count || t.at<BlockRecord>(id)->text == nullptr) {
        if (log) writeLog("%s: bad block id %hd", name, id);
        return ORTH_BAD_BLOCK_ID_ERR;
    }
    blk = t.at<BlockRecord>(id);
    return 0;
}

// Free slots are copied too, so an index in the list is still the lexicon id. For 3 slots, 4 are
// allocated and slots[3] is a FreeSlot end mark.
bool CallFrame::lexiconList(LexiconList& list) const {
    const SlotTable& t = record->lexicons;
    list.count = t.count;
    list.slots = allocateArray<LexiconSlot>(static_cast<size_t>(t.count) + 1);
    if (!list.slots) return false;
    for (int32_t i = 0; i < t.count; ++i) list.slots[i] = *t.at<LexiconSlot>(i);
    list.slots[t.count] = LexiconSlot{FreeSlot, nullptr};
    return true;
}

void releaseLexiconList(LexiconList& list) {
    release(list.slots);
    list.slots = nullptr;
    list.count = 0;
}

// Text the block does not own is only forgotten. A null text is what marks the slot free for
// CallFrame::block.
void releaseBlock(BlockRecord& block) {
    if (block.owned) release(block.text);
    block.text = nullptr;
    block.owned = 0;
}

}  // namespace orth

using namespace orth;

extern "C" ORTH_API int16_t ORTH_CALL ORTH_OpenSession(void) {
    CallFrame f("ORTH_OpenSession");
    if (!gSessionsReady) {
        if (slotInit(gSessions, sizeof(SessionRecord), 4) != 0) {
            writeLog("ORTH_OpenSession: Out of memory");
            return ORTH_OUT_OF_MEMORY_ERR;
        }
        gSessionsReady = true;
    }
    // Closed ids are reused first: with 0 and 2 open and 1 closed, the new session is 1.
    int32_t id = 0;
    while (id < gSessions.count && gSessions.at<SessionRecord>(id)->inUse) ++id;
    if (id == gSessions.count) {
        SessionRecord blank{};
        if (slotAppend(gSessions, &blank) < 0) {
            f.leave();
            writeLog("ORTH_OpenSession: Out of memory");
            return ORTH_OUT_OF_MEMORY_ERR;
        }
    }
    // Fetched after the append, which may have moved the table.
    SessionRecord* s = gSessions.at<SessionRecord>(id);
    *s = SessionRecord{};
    if (slotInit(s->lexicons, sizeof(LexiconSlot), 4) != 0) {
        writeLog("ORTH_OpenSession: Out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    if (slotInit(s->blocks, sizeof(BlockRecord), 4) != 0) {
        writeLog("ORTH_OpenSession: Out of memory");
        // The slot is still marked free and the next open overwrites it, so this storage would be
        // lost.
        slotFree(s->lexicons);
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    s->language = kDefaultLanguage;
    s->options = ORTH_DEFAULT_OPTIONS;
    s->compressor = nullptr;
    s->inUse = 1;
    writeLog("ORTH_OpenSession: session %hd opened", static_cast<int16_t>(id));
    return static_cast<int16_t>(id);
}

extern "C" ORTH_API int16_t ORTH_CALL ORTH_CloseSession(int16_t sid) {
    CallFrame f("ORTH_CloseSession");
    if (int16_t e = f.session(sid)) return e;
    SessionRecord* s = f.record;
    // The slots hold the lexicon records, so each is closed before their table is released.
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
    s->inUse = 0;
    writeLog("ORTH_CloseSession: Session %hd closed", sid);
    return 0;
}
