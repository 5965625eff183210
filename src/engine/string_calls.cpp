// The string calls: a host walks and edits a text of its own word by word. Cursors outside the
// text are rejected before anything is read at them.
#include "engine/scanner.h"
#include "engine/session.h"
#include "engine/text_edit.h"
#include "orth.h"

using namespace orth;

namespace {

// The session's options, or the bad-session result, under the name the call logs.
int16_t sessionOptions(const char* name, int16_t sid, uint32_t& options) {
    CallFrame f(name, LockMode::Shared);
    if (int16_t e = f.session(sid)) return e;
    options = f.options;
    return 0;
}

}  // namespace

extern "C" ORTH_API int32_t ORTH_CALL ORTH_CountStringWords(int16_t sid, const char* text) {
    uint32_t options;
    if (int16_t e = sessionOptions("ORTH_CountWords", sid, options)) return e;
    return text ? countWords(text, options) : 0;
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_GetStringWord(int16_t sid, const char* text, int32_t cursor, char* word,
                                                         int16_t wordSize) {
    uint32_t options;
    if (int16_t e = sessionOptions("ORTH_GetStringWord", sid, options)) return e;
    if (!withinText(text, cursor)) return ORTH_NOT_FOUND_ERR;
    return getWord(text, cursor, options, word, word ? wordSize : 0);
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_ReplaceStringWord(int16_t sid, char* text, int32_t textSize, int32_t cursor,
                                                             const char* newWord) {
    uint32_t options;
    if (int16_t e = sessionOptions("ORTH_ReplaceStringWord", sid, options)) return e;
    return replaceWordAt(text, textSize, cursor, newWord, options);
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_DelStringWord(int16_t sid, char* text, int32_t cursor, char* deletedText,
                                                         int32_t deletedSize) {
    uint32_t options;
    if (int16_t e = sessionOptions("ORTH_DelStringWord", sid, options)) return e;
    return deleteWordAt(text, cursor, options, deletedText, deletedSize);
}

// These two take no lock and no session: they touch nothing but the host's text.
extern "C" ORTH_API int32_t ORTH_CALL ORTH_InsertStringText(int16_t, char* text, int32_t textSize, int32_t cursor,
                                                            const char* insertion) {
    if (!withinText(text, cursor)) return ORTH_BUFFER_TOO_SMALL_ERR;
    return insertText(text, textSize, cursor, insertion ? insertion : "");
}

extern "C" ORTH_API int32_t ORTH_CALL ORTH_DelStringText(int16_t, char* text, int32_t cursor, int32_t count) {
    if (!withinText(text, cursor)) return ORTH_BUFFER_TOO_SMALL_ERR;
    return deleteText(text, cursor, count);
}
