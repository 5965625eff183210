// Sessions and the call frame that every exported engine function runs in.
#pragma once

#include <cstdint>

#include "engine/block.h"
#include "engine/lexicon_slots.h"
#include "engine/lock.h"
#include "engine/slot_table.h"

namespace orth {

struct SessionRecord {
    int16_t inUse;
    SlotTable lexicons;  // LexiconSlot per lexicon id
    SlotTable blocks;    // BlockRecord per block id
    int16_t language;
    void* compressor;  // state of a compression in progress, or null
    uint32_t options;
};

constexpr int16_t kDefaultLanguage = 24941;  // "am", American English

// The frame of an exported call: the constructor enters the engine lock, the checks validate
// handles in the fixed order (session, then lexicon or block) and log a failure under the
// call's own name, and the destructor leaves the lock on every path that still holds it.
//
//     CallFrame f("ORTH_ClearLex");
//     if (int16_t e = f.session(sid)) return e;
//     if (int16_t e = f.lexicon(lex)) return e;
//
// Once `leave()` has run the session record may move (another thread may open a session), so
// only what was copied out — options, the slot pointers, the lexicon list — is used after it.
class CallFrame {
public:
    // Read-only calls pass LockMode::Shared: they validate and copy under the lock, nothing more.
    explicit CallFrame(const char* name, LockMode mode = LockMode::Exclusive);
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    int16_t session(int16_t sid, bool log = true);  // 0, or -2 (after its log line when log)
    int16_t lexicon(int16_t lex);                   // 0, or -7 after its log line
    int16_t block(int16_t blk, bool log = true);    // 0, or -16 (after its log line when log)
    // A fresh copy of the session's lexicon slots; false when it cannot be allocated.
    bool lexiconList(LexiconList& list) const;
    void leave();

    const char* name;
    SessionRecord* record = nullptr;  // valid only while the lock is held
    LexiconSlot* lex = nullptr;
    BlockRecord* blk = nullptr;
    uint32_t options = 0;
    int16_t sid = -1;

private:
    bool locked_ = false;
};

void releaseLexiconList(LexiconList& list);

// The table of sessions, made by the first ORTH_OpenSession and never released: false when it
// cannot be made. Used under the lock only.
bool sessionTableReady();
SlotTable& sessionTable();

}  // namespace orth
