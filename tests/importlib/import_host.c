/* A Windows host in C that binds to orth.dll through an import library only, as a host built with
 * MSVC (orth.lib) or MinGW (liborth.dll.a) does, and calls every function the DLL exports.
 *
 * Each call goes through CALL(name), which also checks that the address the import library made
 * the loader bind is the DLL's own export of that name. At the end every name orth.def exports
 * must have been called: a function added to the DLL without a call here fails the run by name.
 *
 * The program uses only Windows calls (no C runtime), so that the same source links in MSVC mode
 * without a Windows SDK. Built with ORTH_HOST_NO_CRT it starts at hostStart. */
#include <windows.h>

#include "orth.h"
#include "orth_exports.h"

#ifndef ORTH_HOST_VERSION
#error "ORTH_HOST_VERSION: the version orth.dll reports"
#endif

/* Raised only by fail. Checks never stop the run, so one pass reports every mismatch it reaches,
   and run turns a nonzero count into exit code 1. */
static int failures = 0;
/* Set at the start of run. say writes to it, so nothing may be reported before that. */
static HANDLE output;
/* The module handle note passes to GetProcAddress. run fills it before the first CALL. It comes
   from GetModuleHandleA, which adds no reference, so it is not to be released with FreeLibrary. */
static HMODULE dll;

/* ---- text without a C runtime ---------------------------------------------------------------- */
#ifdef ORTH_HOST_NO_CRT
/* The compiler may turn a zeroed or copied array into calls of these. */
void* memset(void* to, int c, size_t n);
void* memcpy(void* to, const void* from, size_t n);
void* memset(void* to, int c, size_t n) {
    unsigned char* p = (unsigned char*)to;
    while (n--) *p++ = (unsigned char)c;
    return to;
}
void* memcpy(void* to, const void* from, size_t n) {
    unsigned char* p = (unsigned char*)to;
    const unsigned char* q = (const unsigned char*)from;
    while (n--) *p++ = *q++;
    return to;
}
#endif

static size_t textLength(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

/* The loop stops at the first difference or at the end of a, so the last comparison is true only
   when both strings end together: "cat" against "cats" stops with '\0' against 's' and gives 0. */
static int same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

/* The array in to must already hold a terminated string, and size is that of the whole array, not
   the room left. Text that does not fit is cut without notice but stays terminated: with 3
   characters in an array of 5, one more is copied and the terminator goes to index 4. */
static void append(char* to, size_t size, const char* s) {
    size_t n = textLength(to);
    while (*s && n + 1 < size) to[n++] = *s++;
    to[n] = '\0';
}

static void appendNumber(char* to, size_t size, long value) {
    char digits[24];
    int n = 0;
    /* The subtraction is done unsigned because negating the lowest long would overflow a signed
       value. */
    unsigned long v = value < 0 ? 0UL - (unsigned long)value : (unsigned long)value;
    /* The digits come out lowest first and the loop below reads them backwards: -42 is stored as
       '2', '4', '-' and appended as "-42". Testing after the first digit makes 0 print as "0"
       rather than as nothing. */
    do digits[n++] = (char)('0' + v % 10);
    while (v /= 10);
    if (value < 0) digits[n++] = '-';
    while (n > 0) {
        /* append takes only terminated strings, so each character is wrapped in a string of its
           own. */
        char one[2] = {digits[--n], '\0'};
        append(to, size, one);
    }
}

static void say(const char* text) {
    DWORD written;
    WriteFile(output, text, (DWORD)textLength(text), &written, NULL);
}

/* Detail may be NULL, and the line then ends after what. The function only reports and counts, so
   the caller carries on with the next check. */
static void fail(const char* what, const char* detail) {
    say("import_host: FAILED: ");
    say(what);
    if (detail) {
        say(": ");
        say(detail);
    }
    say("\r\n");
    ++failures;
}

static void expect(int ok, const char* what) {
    if (!ok) fail(what, NULL);
}

/* A number result against the one expected. */
static void expectNumber(long got, long want, const char* what) {
    /* It must begin empty because append looks for the existing terminator. Two 32-bit numbers
       with their labels need at most 37 characters, so nothing is cut. */
    char detail[64] = "";
    if (got == want) return;
    append(detail, sizeof detail, "got ");
    appendNumber(detail, sizeof detail, got);
    append(detail, sizeof detail, ", expected ");
    appendNumber(detail, sizeof detail, want);
    fail(what, detail);
}

/* Both strings must be non-NULL. The comparison covers them in full, while the message is limited
   to 160 bytes and may lose its end when the texts are long. */
static void expectText(const char* got, const char* want, const char* what) {
    char detail[160] = "";
    if (same(got, want)) return;
    append(detail, sizeof detail, "got '");
    append(detail, sizeof detail, got);
    append(detail, sizeof detail, "', expected '");
    append(detail, sizeof detail, want);
    append(detail, sizeof detail, "'");
    fail(what, detail);
}

/* ---- the calls -------------------------------------------------------------------------------- */
static const char* called[256];
/* The number of distinct names in called. The entries are pointers to the string literals that
   CALL makes from the function names, so they stay valid without being copied. */
static int calledCount = 0;

/* Notes a call and checks the binding: what the import library resolved must be the export of
 * the DLL under the plain name. */
typedef void (*AnyFunction)(void);

static void note(const char* name, AnyFunction bound) {
    int i;
    /* GetProcAddress returns a generic function pointer, so both sides are brought to AnyFunction
       to be comparable. A jump stub inside the host would have another address than the export and
       so fail the check. */
    AnyFunction exported = (AnyFunction)GetProcAddress(dll, name);
    if (!exported)
        fail(name, "orth.dll does not export this name");
    else if (exported != bound)
        fail(name, "the import library bound another address than the DLL's export");
    /* A name is kept once however often it is called; ORTH_SetDebugFile, for one, goes through
       CALL both in engineCalls and in run. A name that failed the binding check is still recorded,
       so run does not report it a second time as not called. */
    for (i = 0; i < calledCount; ++i)
        if (same(called[i], name)) return;
    if (calledCount < (int)(sizeof called / sizeof called[0])) called[calledCount++] = name;
}

/* The comma operator runs note first and then yields the function itself, so CALL(f)(x) checks f
   and calls it with x. Repeated calls elsewhere may use the plain name, because the first one has
   already been noted. */
#define CALL(fn) (note(#fn, (AnyFunction)fn), fn)

/* Filled by GetTempPathA in run. That path ends with a backslash, which is why scratch adds no
   separator after it. */
static char folder[MAX_PATH];

/* A file name in the temporary folder, unique to this process. */
static void scratch(char* path, size_t size, const char* name) {
    /* append continues from the terminator, so the path has to be emptied first. For process 1234
       and "main.clx" the name after the folder becomes "orth-import-1234-main.clx", which keeps
       two simultaneous runs apart. */
    path[0] = '\0';
    append(path, size, folder);
    append(path, size, "orth-import-");
    appendNumber(path, size, (long)GetCurrentProcessId());
    append(path, size, "-");
    append(path, size, name);
}

static int writeFile(const char* path, const char* text) {
    DWORD written = 0;
    /* CREATE_ALWAYS replaces a file left by an earlier run with the same process number. The share
       mode of 0 keeps others out until the handle is closed, so the close must come before the
       library is given the path. */
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f == INVALID_HANDLE_VALUE) return 0;
    WriteFile(f, text, (DWORD)textLength(text), &written, NULL);
    CloseHandle(f);
    /* A short write counts as failure too, and since written starts at 0, so does a write that
       fails outright. */
    return written == textLength(text);
}

/* run fills all these paths before the first group of calls and deletes the files at the end. The
   groups share them: extensionCalls looks at the dictionaries that engineCalls leaves on disk. */
static char mainPath[MAX_PATH], otherPath[MAX_PATH], listPath[MAX_PATH], userPath[MAX_PATH];
static char logPath[MAX_PATH], iniPath[MAX_PATH];
/* Scratch results shared by all groups of calls. Each is overwritten by later calls, so its
   content has to be checked before the next call that receives it. */
static char word[64], replacement[64], buffer[512];

/* The steps build on one another: the session carries every call, the two dictionaries decide what
   the word checks return, and the string and block texts are edited step by step, so each expected
   offset and length depends on the edits before it. Inserting or moving a call means working out
   the later numbers again. */
static void engineCalls(void) {
    int16_t sid, mainLex, userLex, blk, format = 0, language = 0, scores[8];
    int32_t count = 0, line = -1, size = 0, textSize = 0, blockSize = 0, cursor = 0, words = 0;
    char text[64] = "the cat sat";
    char blockText[64] = "teh hosue is big";

    expectText(CALL(ORTH_Version)(buffer, 16), ORTH_HOST_VERSION, "ORTH_Version");
    /* Given before the session is opened; run calls it again with NULL before it deletes the log. */
    CALL(ORTH_SetDebugFile)(logPath);
    sid = CALL(ORTH_OpenSession)();
    expect(sid >= 0, "ORTH_OpenSession");
    /* Needed further down: ORTH_CheckString is expected to report the second "cat" of "the cat
       cat" as a doubled word. */
    expectNumber(CALL(ORTH_SetOption)(sid, ORTH_REPORT_DOUBLED_WORDS_OPT, 1), 0, "ORTH_SetOption");
    expectNumber(CALL(ORTH_GetOption)(sid, ORTH_REPORT_DOUBLED_WORDS_OPT), 1, "ORTH_GetOption");

    /* A main dictionary of six words, made with the compressor, and a second one abandoned. */
    expect(writeFile(listPath, "big\ncat\nhouse\nis\nsat\nthe\n"), "write the word list");
    /* Init, File and End belong together in this order, and mainPath can be opened as a dictionary
       only after End. The words in the list are the ones the later checks count as correct, so
       changing the list changes their results. */
    expectNumber(CALL(ORTH_CompressLexInit)(sid, mainPath, NULL, ORTH_LANG_AMERICAN_ENGLISH, &count), 0,
                 "ORTH_CompressLexInit");
    expectNumber(CALL(ORTH_CompressLexFile)(sid, listPath, &line), 0, "ORTH_CompressLexFile");
    expectNumber(CALL(ORTH_CompressLexEnd)(sid), 0, "ORTH_CompressLexEnd");
    /* This second run exists to give ORTH_CompressLexAbort something to abandon. It writes to
       otherPath so that the finished dictionary is left alone. */
    expectNumber(ORTH_CompressLexInit(sid, otherPath, NULL, ORTH_LANG_AMERICAN_ENGLISH, &count), 0,
                 "ORTH_CompressLexInit again");
    CALL(ORTH_CompressLexAbort)(sid);
    mainLex = CALL(ORTH_OpenLex)(sid, mainPath, 0);
    expect(mainLex >= 0, "ORTH_OpenLex of the compressed dictionary");

    userLex = CALL(ORTH_CreateLex)(sid, userPath, ORTH_LANG_AMERICAN_ENGLISH);
    expect(userLex >= 0, "ORTH_CreateLex");
    /* This entry is what makes both ORTH_CheckWord and ORTH_CheckBlock answer "teh" with an
       automatic change to "the". */
    expectNumber(CALL(ORTH_AddToLex)(sid, userLex, "teh", ORTH_AUTO_CHANGE_ACTION, "the"), 0, "ORTH_AddToLex");
    /* Serves only as the entry that ORTH_DelFromLex removes near the end. */
    expectNumber(ORTH_AddToLex(sid, userLex, "orth", ORTH_IGNORE_ACTION, NULL), 0, "ORTH_AddToLex ignore");
    /* The result is the action stored with the word, and the word's replacement arrives in the
       output buffer. */
    expectNumber(CALL(ORTH_FindLexWord)(sid, userLex, "teh", word, sizeof word), ORTH_AUTO_CHANGE_ACTION,
                 "ORTH_FindLexWord");
    expectText(word, "the", "ORTH_FindLexWord's other word");
    expectNumber(CALL(ORTH_GetLexInfo)(sid, userLex, &size, &format, &language), 0, "ORTH_GetLexInfo");
    expectNumber(language, ORTH_LANG_AMERICAN_ENGLISH, "ORTH_GetLexInfo's language");
    expectNumber(format, 1, "ORTH_GetLexInfo's format");
    /* The size it gives is the buffer the word list needs. */
    expect(size > 0 && size <= (int32_t)sizeof buffer, "ORTH_GetLexInfo's size");
    expect(CALL(ORTH_GetLex)(sid, userLex, buffer, size) >= 0, "ORTH_GetLex");

    expectNumber(CALL(ORTH_CheckWord)(sid, "house", replacement, sizeof replacement), 0, "ORTH_CheckWord house");
    /* "hosue" is in neither dictionary, so it counts as misspelled, unlike "teh", which the user
       dictionary handles. */
    expectNumber(ORTH_CheckWord(sid, "hosue", replacement, sizeof replacement), ORTH_CHECK_MISSPELLED,
                 "ORTH_CheckWord hosue");
    expectNumber(ORTH_CheckWord(sid, "teh", replacement, sizeof replacement), ORTH_CHECK_AUTO_CHANGE,
                 "ORTH_CheckWord teh");
    expectText(replacement, "the", "ORTH_CheckWord's replacement");
    expectNumber(CALL(ORTH_Suggest)(sid, "hosue", 50, buffer, sizeof buffer, scores, 8), 0, "ORTH_Suggest");
    /* The comparison ends at the first terminator, so only the first suggestion is examined. */
    expectText(buffer, "house", "ORTH_Suggest's first suggestion");

    /* The string calls, one after another on one text. */
    cursor = 0;
    expectNumber(
        CALL(ORTH_CheckString)(sid, "the cat cat", &cursor, word, sizeof word, replacement, sizeof replacement),
        ORTH_CHECK_DOUBLED_WORD, "ORTH_CheckString");
    expectText(word, "cat", "ORTH_CheckString's word");
    expectNumber(CALL(ORTH_CountStringWords)(sid, text), 3, "ORTH_CountStringWords");
    /* Offset 3 is the space before "cat"; the result 4 is where the word begins. */
    expectNumber(CALL(ORTH_GetStringWord)(sid, text, 3, word, sizeof word), 4, "ORTH_GetStringWord");
    expectText(word, "cat", "ORTH_GetStringWord's word");
    /* "the cat sat" becomes "the house sat", and the result is its new length of 13. The insertion
       below adds the 4 characters of "big " and so gives 17. */
    expectNumber(CALL(ORTH_ReplaceStringWord)(sid, text, sizeof text, 4, "house"), 13, "ORTH_ReplaceStringWord");
    expectNumber(CALL(ORTH_InsertStringText)(sid, text, sizeof text, 0, "big "), 17, "ORTH_InsertStringText");
    expectText(text, "big the house sat", "ORTH_InsertStringText's text");
    /* Deleting the word takes one space with it: "big the house sat" loses 4 characters for a word
       of three letters, so no double space remains. */
    expectNumber(CALL(ORTH_DelStringWord)(sid, text, 4, word, sizeof word), 3, "ORTH_DelStringWord");
    expectText(text, "big house sat", "ORTH_DelStringWord's text");
    expectNumber(CALL(ORTH_DelStringText)(sid, text, 0, 4), 4, "ORTH_DelStringText");
    expectText(text, "house sat", "ORTH_DelStringText's text");

    /* The block calls on one block, which the engine copies. */
    blk = CALL(ORTH_OpenBlock)(sid, blockText, (int32_t)textLength(blockText), sizeof blockText, 1);
    expect(blk >= 0, "ORTH_OpenBlock");
    /* The check stops at the first word, "teh", and leaves "the" in replacement, which the next
       call puts into the block. Both have three letters, so the following word still begins at
       offset 4. */
    expectNumber(CALL(ORTH_CheckBlock)(sid, blk, word, sizeof word, replacement, sizeof replacement),
                 ORTH_CHECK_AUTO_CHANGE, "ORTH_CheckBlock");
    expectNumber(CALL(ORTH_ReplaceBlockWord)(sid, blk, replacement), 0, "ORTH_ReplaceBlockWord");
    expectNumber(CALL(ORTH_NextBlockWord)(sid, blk), 0, "ORTH_NextBlockWord");
    expectNumber(CALL(ORTH_GetBlockWord)(sid, blk, word, sizeof word), 4, "ORTH_GetBlockWord");
    expectText(word, "hosue", "ORTH_GetBlockWord's word");
    /* The space before the word goes too, so the cut starts at offset 3, which is the result, and
       "the hosue is big" becomes "the is big". */
    expectNumber(CALL(ORTH_DelBlockWord)(sid, blk, word, sizeof word), 3, "ORTH_DelBlockWord");
    expectText(word, " hosue", "ORTH_DelBlockWord's deleted text");
    expectNumber(CALL(ORTH_GetBlock)(sid, blk, buffer, sizeof buffer), 0, "ORTH_GetBlock");
    expectText(buffer, "the is big", "ORTH_GetBlock's text");
    /* Offset 3 is just after "the", so inserting " house" there gives "the house is big". Deleting
       4 characters from offset 0 then leaves "house is big", the 12 characters expected below. */
    expectNumber(CALL(ORTH_SetBlockCursor)(sid, blk, 3), 0, "ORTH_SetBlockCursor");
    expectNumber(CALL(ORTH_InsertBlockText)(sid, blk, " house"), 0, "ORTH_InsertBlockText");
    expectNumber(ORTH_SetBlockCursor(sid, blk, 0), 0, "ORTH_SetBlockCursor to the start");
    expectNumber(CALL(ORTH_DelBlockText)(sid, blk, 4), 0, "ORTH_DelBlockText");
    expectNumber(CALL(ORTH_GetBlockInfo)(sid, blk, &textSize, &blockSize, &cursor, &words), 0, "ORTH_GetBlockInfo");
    expectNumber(textSize, 12, "ORTH_GetBlockInfo's text length");
    /* The size is the 64 bytes passed to ORTH_OpenBlock, not the length of the text. */
    expectNumber(blockSize, sizeof blockText, "ORTH_GetBlockInfo's block size");
    expectNumber(ORTH_GetBlock(sid, blk, buffer, sizeof buffer), 0, "ORTH_GetBlock at the end");
    expectText(buffer, "house is big", "ORTH_GetBlock's text at the end");
    expectNumber(CALL(ORTH_CloseBlock)(sid, blk), 0, "ORTH_CloseBlock");

    /* Must come before ORTH_ClearLex, which would leave no entry to delete. */
    expectNumber(CALL(ORTH_DelFromLex)(sid, userLex, "orth"), 0, "ORTH_DelFromLex");
    expectNumber(CALL(ORTH_ClearLex)(sid, userLex), 0, "ORTH_ClearLex");
    expectNumber(CALL(ORTH_CloseLex)(sid, userLex), 0, "ORTH_CloseLex");
    expectNumber(ORTH_CloseLex(sid, mainLex), 0, "ORTH_CloseLex of the dictionary");
    expectNumber(CALL(ORTH_CloseSession)(sid), 0, "ORTH_CloseSession");
    expectNumber(ORTH_CloseSession(sid), ORTH_BAD_SESSION_ID_ERR, "ORTH_CloseSession of a closed session");
}

/* The application layer, from an INI file of its own in the temporary folder. Each getter reads
 * back what its setter wrote. The other builders of the library add these functions one by one,
 * so each call is there only while the DLL exports it. */
#define SETTING(setter, getter, value)                 \
    do {                                               \
        expectNumber(CALL(setter)(value), 0, #setter); \
        buffer[0] = '\0';                              \
        CALL(getter)(buffer, sizeof buffer);           \
        expectText(buffer, value, #getter);            \
    } while (0)

/* Where a setter and its getter are tested as a pair, both must be exported for the block to be
   compiled. If only one is, neither is called here and the final loop in run reports the exported
   one by name. */
static void applicationCalls(void) {
#if defined(EXPORTED_ORTH_SetRegTreeName) && defined(EXPORTED_ORTH_GetRegTreeName)
    /* The registry tree first; then the INI file that the rest of the run uses. */
    expectNumber(CALL(ORTH_SetRegTreeName)("Software\\orth import host"), 0, "ORTH_SetRegTreeName");
    CALL(ORTH_GetRegTreeName)(buffer, sizeof buffer);
    expectText(buffer, "Software\\orth import host", "ORTH_GetRegTreeName");
#endif
#ifdef EXPORTED_ORTH_SetIniFile
    expectNumber(CALL(ORTH_SetIniFile)(iniPath), 0, "ORTH_SetIniFile");
#endif
#if defined(EXPORTED_ORTH_SetMainLexPath) && defined(EXPORTED_ORTH_GetMainLexPath)
    SETTING(ORTH_SetMainLexPath, ORTH_GetMainLexPath, folder);
#endif
#if defined(EXPORTED_ORTH_SetMainLexFiles) && defined(EXPORTED_ORTH_GetMainLexFiles)
    /* No file of this name is made by the run, as scratch puts the process number into its names.
       Only the stored text is compared. */
    SETTING(ORTH_SetMainLexFiles, ORTH_GetMainLexFiles, "orth-import-none.clx");
#endif
#if defined(EXPORTED_ORTH_SetUserLexPath) && defined(EXPORTED_ORTH_GetUserLexPath)
    SETTING(ORTH_SetUserLexPath, ORTH_GetUserLexPath, folder);
#endif
#if defined(EXPORTED_ORTH_SetUserLexFiles) && defined(EXPORTED_ORTH_GetUserLexFiles)
    SETTING(ORTH_SetUserLexFiles, ORTH_GetUserLexFiles, "orth-import-none.tlx");
#endif
#if defined(EXPORTED_ORTH_SetSelUserLexFile) && defined(EXPORTED_ORTH_GetSelUserLexFile)
    SETTING(ORTH_SetSelUserLexFile, ORTH_GetSelUserLexFile, "orth-import-none.tlx");
#endif
#if defined(EXPORTED_ORTH_SetHelpFile) && defined(EXPORTED_ORTH_GetHelpFile)
    SETTING(ORTH_SetHelpFile, ORTH_GetHelpFile, "orth.hlp");
#endif
#if defined(EXPORTED_ORTH_SetStringTableName) && defined(EXPORTED_ORTH_GetStringTableName)
    SETTING(ORTH_SetStringTableName, ORTH_GetStringTableName, "English");
#endif
#if defined(EXPORTED_ORTH_SetAutoCorrect) && defined(EXPORTED_ORTH_GetAutoCorrect)
    expectNumber(CALL(ORTH_SetAutoCorrect)(1), 0, "ORTH_SetAutoCorrect");
    expectNumber(CALL(ORTH_GetAutoCorrect)(), 1, "ORTH_GetAutoCorrect");
#endif
#if defined(EXPORTED_ORTH_SetMinSuggestDepth) && defined(EXPORTED_ORTH_GetMinSuggestDepth)
    expectNumber(CALL(ORTH_SetMinSuggestDepth)(250), 0, "ORTH_SetMinSuggestDepth");
    /* The 250 set above reads back as 100, the upper limit. SETTING does not fit here, since it
       handles text and expects the same value back. */
    expectNumber(CALL(ORTH_GetMinSuggestDepth)(), 100, "ORTH_GetMinSuggestDepth");
#endif
#ifdef EXPORTED_ORTH_SetDialogOrigin
    expect(CALL(ORTH_SetDialogOrigin)(10, 20) >= 0, "ORTH_SetDialogOrigin");
#endif
#ifdef EXPORTED_ORTH_GetSid
    expect(CALL(ORTH_GetSid)() >= 0, "ORTH_GetSid");
#endif
#ifdef EXPORTED_ORTH_GetLexId
    expect(CALL(ORTH_GetLexId)("") >= 0, "ORTH_GetLexId of the temporary lexicon");
#endif
#ifdef EXPORTED_ORTH_ResetLex
    expectNumber(CALL(ORTH_ResetLex)(), 0, "ORTH_ResetLex");
#endif
#ifdef EXPORTED_ORTH_GetStatistics
    {
        /* Starting at -1 shows up a counter the call never wrote, since each must end at 0 or
           more. */
        int32_t checked = -1, changes = -1, problems = -1;
        CALL(ORTH_GetStatistics)(&checked, &changes, &problems);
        expect(checked >= 0 && changes >= 0 && problems >= 0, "ORTH_GetStatistics");
    }
#endif
}

#if defined(EXPORTED_ORTH_CheckCtrlBackground) || defined(EXPORTED_ORTH_CheckCtrlDlg) || \
    defined(EXPORTED_ORTH_EditLexDlg) || defined(EXPORTED_ORTH_OptionsDlg) || defined(EXPORTED_SndMsgEnumCb)
#define HOST_DIALOGS 1
/* The dialogs are modal: a watchdog thread cancels whatever window the main thread opens, so that
 * each call returns. Without a display the dialogs fail to open and return at once. */
static volatile LONG_PTR watching = 0;
/* Set before the watchdog starts. The thread cannot ask for it itself, because GetCurrentThreadId
   there would give the watchdog's own number. */
static DWORD mainThread;

static BOOL CALLBACK cancelWindow(HWND window, LPARAM unused) {
    (void)unused;
    /* Posting returns at once, whereas sending would make the watchdog wait for the thread that is
       busy with the dialog. IDCANCEL serves windows that handle a Cancel command, and WM_CLOSE
       those that only react to being closed. */
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    /* TRUE continues the enumeration, so that every top-level window of the thread gets the
       messages. */
    return TRUE;
}

static DWORD WINAPI watchdog(void* unused) {
    (void)unused;
    /* The windows are looked up anew every 100 ms, because a dialog may open after one pass or be
       followed by another. */
    while (watching) {
        EnumThreadWindows(mainThread, cancelWindow, 0);
        Sleep(100);
    }
    return 0;
}
#endif

/* The dialog calls' results depend on a display; what counts here is that each returns. */
static void dialogCalls(void) {
#ifdef HOST_DIALOGS
    static char text[64] = "teh cat";
    HANDLE thread;
    /* Must be set before the thread is created, or the watchdog could find 0 and end at once. */
    watching = 1;
    mainThread = GetCurrentThreadId();
    thread = CreateThread(NULL, 0, watchdog, NULL, 0, NULL);
    expect(thread != NULL, "start the dialog watchdog");
    (void)text;
#ifdef EXPORTED_ORTH_CheckCtrlBackground
    CALL(ORTH_CheckCtrlBackground)(NULL);
#endif
#ifdef EXPORTED_ORTH_CheckCtrlDlg
    CALL(ORTH_CheckCtrlDlg)(NULL, NULL, 0);
#endif
#ifdef EXPORTED_ORTH_CheckCtrlDlgTmplt
    CALL(ORTH_CheckCtrlDlgTmplt)(NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL);
#endif
#ifdef EXPORTED_ORTH_CheckBlockDlg
    /* 7 is the length of "teh cat" and sizeof text the room the text may grow into. */
    CALL(ORTH_CheckBlockDlg)(NULL, text, 7, sizeof text, 0);
#endif
#ifdef EXPORTED_ORTH_CheckBlockDlgTmplt
    CALL(ORTH_CheckBlockDlgTmplt)(NULL, text, 7, sizeof text, 0, NULL, NULL, NULL, NULL, NULL);
#endif
#ifdef EXPORTED_ORTH_EditLexDlg
    CALL(ORTH_EditLexDlg)(NULL);
#endif
#ifdef EXPORTED_ORTH_EditLexDlgTmplt
    CALL(ORTH_EditLexDlgTmplt)(NULL, NULL, NULL, NULL);
#endif
#ifdef EXPORTED_ORTH_OptionsDlg
    CALL(ORTH_OptionsDlg)(NULL);
#endif
#ifdef EXPORTED_ORTH_OptionsDlgTmplt
    CALL(ORTH_OptionsDlgTmplt)(NULL, NULL, NULL);
#endif
    /* A dialog procedure answers a message it does not handle with FALSE. */
#ifdef EXPORTED_SpellCheckDlgProc
    expectNumber((long)CALL(SpellCheckDlgProc)(NULL, WM_NULL, 0, 0), 0, "SpellCheckDlgProc");
#endif
#ifdef EXPORTED_EditLexDlgProc
    expectNumber((long)CALL(EditLexDlgProc)(NULL, WM_NULL, 0, 0), 0, "EditLexDlgProc");
#endif
#ifdef EXPORTED_NewLexDlgProc
    expectNumber((long)CALL(NewLexDlgProc)(NULL, WM_NULL, 0, 0), 0, "NewLexDlgProc");
#endif
#ifdef EXPORTED_OptionsDlgProc
    expectNumber((long)CALL(OptionsDlgProc)(NULL, WM_NULL, 0, 0), 0, "OptionsDlgProc");
#endif
#ifdef EXPORTED_SndMsgEnumCb
    {
        /* The callback's data is a message to send; zeros send WM_NULL. */
        static LONG_PTR message[8];
        CALL(SndMsgEnumCb)(NULL, (LPARAM)message);
    }
#endif
    /* Cleared only after the last call that may open a window. The watchdog notices it after its
       current sleep, and the wait is limited to 5 seconds so that a stuck thread cannot hang the
       run. */
    watching = 0;
    if (thread) {
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
    }
#endif
}

/* Has to run after engineCalls, which creates both dictionary files, and before run deletes them. */
static void extensionCalls(void) {
#ifdef EXPORTED_ORTH_FromUtf8
    {
        int32_t unheld = -1, invalid = 0;
        /* The two bytes C3 A8 become the single byte E8, so 6 bytes of input give a length of 5.
           ORTH_ToUtf8 below makes the opposite step, from 5 to 6. The hexadecimal escapes end
           where they should because 'm' is not a hexadecimal digit. */
        expectNumber(CALL(ORTH_FromUtf8)("cr\xC3\xA8me", -1, word, sizeof word, 0, &unheld, &invalid), 5,
                     "ORTH_FromUtf8");
        expectText(word, "cr\xE8me", "ORTH_FromUtf8's text");
    }
#endif
#ifdef EXPORTED_ORTH_ToUtf8
    expectNumber(CALL(ORTH_ToUtf8)("cr\xE8me", -1, buffer, sizeof buffer), 6, "ORTH_ToUtf8");
    expectText(buffer, "cr\xC3\xA8me", "ORTH_ToUtf8's text");
#endif
#ifdef EXPORTED_ORTH_IsUserLex
    expectNumber(CALL(ORTH_IsUserLex)(userPath), 1, "ORTH_IsUserLex of a user dictionary");
    expectNumber(CALL(ORTH_IsUserLex)(mainPath), 0, "ORTH_IsUserLex of a compressed dictionary");
#endif
}

static int run(void) {
    int i, j;
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    /* The loader has already mapped the DLL for the import library, so its handle is only looked
       up; loading it by name is not needed. */
    dll = GetModuleHandleA("orth.dll");
    if (!dll) {
        say("import_host: FAILED: orth.dll is not loaded\r\n");
        return 1;
    }
    GetTempPathA(sizeof folder, folder);
    scratch(mainPath, sizeof mainPath, "main.clx");
    scratch(otherPath, sizeof otherPath, "other.clx");
    scratch(listPath, sizeof listPath, "list.txt");
    scratch(userPath, sizeof userPath, "user.tlx");
    scratch(logPath, sizeof logPath, "log.txt");
    scratch(iniPath, sizeof iniPath, "settings.ini");

    engineCalls();
    applicationCalls();
    dialogCalls();
    extensionCalls();
    CALL(ORTH_SetDebugFile)(NULL);

    /* The list ends with a NULL entry. After the loop i holds the number of exports, which the
       success message prints, so it must not be reused in between. */
    for (i = 0; kExportedNames[i]; ++i) {
        int found = 0;
        for (j = 0; j < calledCount && !found; ++j) found = same(called[j], kExportedNames[i]);
        if (!found) fail(kExportedNames[i], "exported by orth.def but not called here: add a call to import_host.c");
    }
    /* The results are ignored, since some of these files may not exist, depending on how far the
       calls got. */
    DeleteFileA(mainPath);
    DeleteFileA(otherPath);
    DeleteFileA(listPath);
    DeleteFileA(userPath);
    DeleteFileA(logPath);
    DeleteFileA(iniPath);
    if (failures == 0) {
        char line[96] = "import_host: all checks passed (";
        appendNumber(line, sizeof line, (long)i);
        append(line, sizeof line, " exports called through the import library)\r\n");
        say(line);
    }
    return failures ? 1 : 0;
}

#ifdef ORTH_HOST_NO_CRT
void WINAPI hostStart(void);
/* Without a C runtime nothing turns a return value into the exit code, so the process is ended
   explicitly with the result of run. */
void WINAPI hostStart(void) { ExitProcess((UINT)run()); }
#else
int main(void) { return run(); }
#endif
