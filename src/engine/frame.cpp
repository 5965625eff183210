// The call frame every exported function runs in, and the table of sessions it validates
// handles against. The calls that open and close sessions are in session_calls.cpp.
#include "engine/alloc.h"
#include "engine/lock.h"
#include "engine/log.h"
#include "engine/session.h"
#include "orth.h"

namespace orth {

namespace {
SlotTable gSessions;  // created by the first open, never released
bool gSessionsReady = false;

// Null covers a negative id, a table not yet created, an id past the end (with a count of 4, id 4
// fails) and a slot not in use.
SessionRecord* sessionAt(int16_t sid) {
    if (sid < 0 || !gSessionsReady || sid >= gSessions.count) return nullptr;
    SessionRecord* s = gSessions.at<SessionRecord>(sid);
    return s->inUse ? s : nullptr;
}
}  // namespace

bool sessionTableReady() {
    if (!gSessionsReady) {
        if (slotInit(gSessions, sizeof(SessionRecord), 4) != 0) return false;
        // Set only after slotInit succeeds, so a failed attempt is tried again by the next call.
        gSessionsReady = true;
    }
    return true;
}

SlotTable& sessionTable() { return gSessions; }

CallFrame::CallFrame(const char* callName, LockMode mode) : name(callName) {
    lockEnter(mode);
    locked_ = true;
}

CallFrame::~CallFrame() {
    if (locked_) lockLeave();
}

void CallFrame::leave() {
    if (locked_) lockLeave();
    // Keeps the destructor, or a second leave(), from releasing the lock twice.
    locked_ = false;
    record = nullptr;
}

// Must succeed before lexicon(), block() or lexiconList(), which use record without checking it
// for null.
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

int16_t CallFrame::lexicon(int16_t id) {
    SlotTable& t = record->lexicons;
    if (id < 0 || id >= t.count || t.at<LexiconSlot>(id)->kind == FreeSlot) {
        writeLog("%s: bad lex id %hd", name, id);
        return ORTH_BAD_LEX_ID_ERR;
    }
    // Points into the table itself, so it goes stale if the table grows and moves.
    lex = t.at<LexiconSlot>(id);
    return 0;
}

int16_t CallFrame::block(int16_t id, bool log) {
    SlotTable& t = record->blocks;
    // A null text marks a free block slot; releaseBlock() leaves it that way.
    if (id < 0 || id >= t.count || t.at<BlockRecord>(id)->text == nullptr) {
        if (log) writeLog("%s: bad block id %hd", name, id);
        return ORTH_BAD_BLOCK_ID_ERR;
    }
    blk = t.at<BlockRecord>(id);
    return 0;
}

bool CallFrame::lexiconList(LexiconList& list) const {
    const SlotTable& t = record->lexicons;
    list.count = t.count;
    // One entry more than count holds a closing FreeSlot: 3 slots allocate 4 entries.
    list.slots = allocateArray<LexiconSlot>(static_cast<size_t>(t.count) + 1);
    if (!list.slots) return false;
    // Copies only kind and pointer; the records stay shared with the session, so
    // releaseLexiconList() frees just the array.
    for (int32_t i = 0; i < t.count; ++i) list.slots[i] = *t.at<LexiconSlot>(i);
    list.slots[t.count] = LexiconSlot{FreeSlot, nullptr};
    return true;
}

void releaseLexiconList(LexiconList& list) {
    release(list.slots);
    list.slots = nullptr;
    list.count = 0;
}

void releaseBlock(BlockRecord& block) {
    // Text the block does not own is only forgotten, not freed.
    if (block.owned) release(block.text);
    block.text = nullptr;
    block.owned = 0;
}

}  // namespace orth
