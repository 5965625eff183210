/*
 * Changes and reads one session's option bits and its separately stored language id, returning the
 * session look-up's error code when that fails.
 */
#include "engine/session.h"
#include "orth.h"

using namespace orth;

extern "C" ORTH_API int32_t ORTH_CALL ORTH_SetOption(int16_t sid, uint32_t option, uint32_t value) {
    CallFrame f("ORTH_SetOption");
    if (int16_t e = f.session(sid)) return e;
    SessionRecord* s = f.record;
    // The language is recognised before any bit test, so its id never touches the option word.
    if (option == ORTH_LANGUAGE_OPT) {
        int16_t previous = s->language;
        s->language = static_cast<int16_t>(value & 0xFFFF);
        return previous;
    }
    // A mask of several bits counts as set when at least one is: with 0x1 stored, 0x3 gives 1. The
    // state is read before the change below.
    int32_t before = (s->options & option) ? 1 : 0;
    if (value)
        s->options |= option;
    else
        s->options &= ~option;
    return before;
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_GetOption(int16_t sid, uint32_t option) {
    CallFrame f("ORTH_GetOption", LockMode::Shared);
    if (int16_t e = f.session(sid)) return e;
    if (option == ORTH_LANGUAGE_OPT) return f.record->language;
    return (f.record->options & option) ? 1 : 0;
}
