/* orth — spelling-checker engine: the public C interface. */
#ifndef ORTH_H
#define ORTH_H

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#endif

#if defined(_WIN32)
#  if defined(ORTH_STATIC)
#    define ORTH_API
#  elif defined(ORTH_BUILDING_DLL)
/* ORTH_STATIC is tested first, so a Windows build that defines both macros gets plain
   declarations, neither exported nor imported. */
#    define ORTH_API __declspec(dllexport)
#  else
/* The default for a Windows client is to import from the DLL. A program that links the engine
   statically has to define ORTH_STATIC before including this header, or its calls refer to import
   symbols that a static library does not have. */
#    define ORTH_API __declspec(dllimport)
#  endif
/* On 32-bit Windows the calling convention is part of a function's type, so a function pointer
   obtained with GetProcAddress must be declared with ORTH_CALL too, or the stack is left
   unbalanced after the call. */
#  define ORTH_CALL __stdcall
#else
/* Keeps these functions exported even when the library is built with hidden visibility as the
   default. */
#  define ORTH_API __attribute__((visibility("default")))
#  define ORTH_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes */
#define ORTH_BAD_SESSION_ID_ERR   (-2)
/* Negative like the other errors, so one return value can carry either a byte offset or a failure.
   A block's cursor can hold this value as well, after a check that found no word. */
#define ORTH_NOT_FOUND_ERR        (-3)
#define ORTH_FILE_OPEN_ERR        (-4)
#define ORTH_LIST_TOO_LONG_ERR    (-5)
#define ORTH_UNKNOWN_ACTION_ERR   (-6)
#define ORTH_BAD_LEX_ID_ERR       (-7)
/* Block calls use this for more than a short buffer: a null text, a negative length, a cursor
   position outside the text, and a word start that does not fit in 16 bits are all reported with
   it. */
#define ORTH_BUFFER_TOO_SMALL_ERR (-8)
#define ORTH_OUT_OF_MEMORY_ERR    (-12)
#define ORTH_NOT_SUPPORTED_ERR    (-13)
#define ORTH_FILE_EXISTS_ERR      (-14)
#define ORTH_BAD_BLOCK_ID_ERR     (-16)
#define ORTH_CANCELLED_ERR        (-17)
#define ORTH_INVALID_WORD_ERR     (-19)
#define ORTH_OUT_OF_SEQUENCE_ERR  (-20)
#define ORTH_FILE_READ_ERR        (-22)
#define ORTH_FILE_WRITE_ERR       (-23)
#define ORTH_FILE_ACCESS_ERR      (-24)
#define ORTH_BUSY_ERR             (-25)
/* Opening a compressed lexicon that was written from a list without words gives this code, because
   a file that holds no segment is refused. */
#define ORTH_BAD_FORMAT_ERR       (-26)

/* Option bits */
#define ORTH_IGNORE_CAPPED_WORDS_OPT        0x00000001UL
#define ORTH_IGNORE_MIXED_CASE_OPT          0x00000002UL
#define ORTH_IGNORE_MIXED_DIGITS_OPT        0x00000004UL
#define ORTH_IGNORE_ALL_CAPS_WORDS_OPT      0x00000008UL
#define ORTH_REPORT_CAPITALIZATION_OPT      0x00000010UL
#define ORTH_REPORT_MIXED_CASE_OPT          0x00000020UL
#define ORTH_REPORT_MIXED_DIGITS_OPT        0x00000040UL
#define ORTH_REPORT_SPELLING_OPT            0x00000080UL
#define ORTH_REPORT_DOUBLED_WORDS_OPT       0x00000100UL
#define ORTH_CASE_SENSITIVE_OPT             0x00000200UL
#define ORTH_SPLIT_HYPHENATED_WORDS_OPT     0x00000400UL
#define ORTH_SPLIT_CONTRACTED_WORDS_OPT     0x00000800UL
#define ORTH_SPLIT_WORDS_OPT                0x00001000UL
#define ORTH_SUGGEST_SPLIT_WORDS_OPT        0x00002000UL
#define ORTH_PHONETIC_SUGGESTIONS_OPT       0x00004000UL
#define ORTH_TYPOGRAPHICAL_SUGGESTIONS_OPT  0x00008000UL
#define ORTH_STRIP_POSSESSIVES_OPT          0x00010000UL
#define ORTH_IGNORE_NON_ALPHA_WORDS_OPT     0x00020000UL
#define ORTH_IGNORE_DOMAIN_NAMES_OPT        0x00040000UL
#define ORTH_ALLOW_ACCENTED_CAPS_OPT        0x00080000UL
#define ORTH_SINGLE_WORD_OPT                0x00100000UL
#define ORTH_IGNORE_HTML_MARKUPS_OPT        0x00200000UL
/* The sum of eight bits: 0x80000 accented capitals, 0x20000 non-alphabetic words, 0x10000
   possessives, 0x8000 typographical suggestions, 0x400 hyphen splitting, 0x200 case sensitivity,
   0x80 spelling and 0x10 capitalization. Phonetic suggestions, contraction splitting and
   doubled-word reports are therefore off until a caller sets them. */
#define ORTH_DEFAULT_OPTIONS                0x000B8690UL
/* Not a single flag: it has bit 0x2 in common with ORTH_IGNORE_MIXED_CASE_OPT, so it has to be
   recognised by comparing the whole value. A test with & would also match that option. */
#define ORTH_LANGUAGE_OPT                   0x80000002UL

/* Check results */
#define ORTH_CHECK_MISSPELLED           0x01
#define ORTH_CHECK_AUTO_CHANGE          0x02
#define ORTH_CHECK_CONDITIONAL_CHANGE   0x04
#define ORTH_CHECK_CAPITALIZATION       0x08
#define ORTH_CHECK_MIXED_CASE           0x10
#define ORTH_CHECK_MIXED_DIGITS         0x20
/* Decimal 64 is 0x40, the bit left free between 0x20 and 0x80, so it overlaps none of the other
   results. */
#define ORTH_CHECK_END_OF_TEXT          64
#define ORTH_CHECK_DOUBLED_WORD         0x80

/* Word actions */
#define ORTH_AUTO_CHANGE_ACTION                     'a'
/* The case-preserving actions are the capitals of the plain ones, so action letters must be
   compared exactly and never folded to one case. */
#define ORTH_AUTO_CHANGE_PRESERVE_CASE_ACTION       'A'
#define ORTH_CONDITIONAL_CHANGE_ACTION              'c'
#define ORTH_CONDITIONAL_CHANGE_PRESERVE_CASE_ACTION 'C'
/* This is also what a look-up returns for a word found in a lexicon the compressor wrote. Actions
   are positive character codes and errors are negative, so the sign tells them apart. */
#define ORTH_IGNORE_ACTION                          'i'
#define ORTH_EXCLUDE_ACTION                         'e'

/* Language ids */
#define ORTH_LANG_ANY                 0x7878
/* Each id is two ASCII letters with the first in the high byte: 0x616D is 'a' then 'm'. The
   letters cannot be derived from the language name (Catalan is 's', 'c'), so use the constants.
   With both bytes below 0x80, every id stays positive in an int16_t. */
#define ORTH_LANG_AMERICAN_ENGLISH    0x616D
#define ORTH_LANG_BRITISH_ENGLISH     0x6272
#define ORTH_LANG_CATALAN             0x7363
#define ORTH_LANG_CZECH               0x637A
#define ORTH_LANG_DANISH              0x6461
#define ORTH_LANG_DUTCH               0x6475
#define ORTH_LANG_FINNISH             0x6669
#define ORTH_LANG_FRENCH              0x6672
#define ORTH_LANG_GERMAN              0x6765
#define ORTH_LANG_HUNGARIAN           0x6875
#define ORTH_LANG_ITALIAN             0x6974
#define ORTH_LANG_NORWEGIAN_BOKMAL    0x6362
#define ORTH_LANG_NORWEGIAN_NYNORSK   0x6364
#define ORTH_LANG_POLISH              0x706C
#define ORTH_LANG_PORTUGUESE_BRAZIL   0x7062
#define ORTH_LANG_PORTUGUESE_IBERIAN  0x706F
#define ORTH_LANG_RUSSIAN             0x7275
#define ORTH_LANG_SPANISH             0x7370
#define ORTH_LANG_SWEDISH             0x7377

/* Engine functions (all platforms) */
ORTH_API char*   ORTH_CALL ORTH_Version(char* buffer, uint16_t size);
ORTH_API void    ORTH_CALL ORTH_SetDebugFile(const char* path);

/* The returned id is the first argument of the block, check, lexicon and compressor calls. */
ORTH_API int16_t ORTH_CALL ORTH_OpenSession(void);
ORTH_API int16_t ORTH_CALL ORTH_CloseSession(int16_t sid);
ORTH_API int32_t ORTH_CALL ORTH_SetOption(int16_t sid, uint32_t option, uint32_t value);
ORTH_API int32_t ORTH_CALL ORTH_GetOption(int16_t sid, uint32_t option);

/* Returns the block id, or a negative error. With copy 0 the engine works directly in the caller's
   buffer, which must be writable, have blockSize bytes and stay alive until the block is closed.
   With copy nonzero the caller's buffer is left alone and edits are read back with ORTH_GetBlock. */
ORTH_API int16_t ORTH_CALL ORTH_OpenBlock(int16_t sid, char* text, int32_t textLength, int32_t blockSize, int16_t copy);
/* The id may be handed out again by the next ORTH_OpenBlock, so it must not be used after this
   call. */
ORTH_API int16_t ORTH_CALL ORTH_CloseBlock(int16_t sid, int16_t blk);
/* Returns 0 rather than a length, even when the text was cut to fit. Ask ORTH_GetBlockInfo for the
   length first if a whole copy is needed. */
ORTH_API int32_t ORTH_CALL ORTH_GetBlock(int16_t sid, int16_t blk, char* buffer, int32_t bufferSize);
/* Any of the output pointers may be null. Counting the words scans the whole text, so pass null
   for wordCount when it is not wanted. */
ORTH_API int16_t ORTH_CALL ORTH_GetBlockInfo(int16_t sid, int16_t blk, int32_t* textLength, int32_t* blockSize,
                                             int32_t* cursor, int32_t* wordCount);
ORTH_API int16_t ORTH_CALL ORTH_GetBlockWord(int16_t sid, int16_t blk, char* word, int16_t wordSize);
ORTH_API int16_t ORTH_CALL ORTH_NextBlockWord(int16_t sid, int16_t blk);
/* Valid positions run from 0 to the text length inclusive; the last one lets text be added at the
   end. */
ORTH_API int16_t ORTH_CALL ORTH_SetBlockCursor(int16_t sid, int16_t blk, int32_t position);
ORTH_API int16_t ORTH_CALL ORTH_InsertBlockText(int16_t sid, int16_t blk, const char* text);
ORTH_API int16_t ORTH_CALL ORTH_DelBlockText(int16_t sid, int16_t blk, int32_t count);
/* Returns the start of the deleted word in 32 bits, so it can report positions that
   ORTH_GetBlockWord cannot. */
ORTH_API int32_t ORTH_CALL ORTH_DelBlockWord(int16_t sid, int16_t blk, char* deletedText, int16_t deletedSize);
ORTH_API int16_t ORTH_CALL ORTH_ReplaceBlockWord(int16_t sid, int16_t blk, const char* newWord);

ORTH_API int16_t ORTH_CALL ORTH_CheckWord(int16_t sid, const char* word, char* replacement, int16_t replacementSize);
ORTH_API int16_t ORTH_CALL ORTH_CheckString(int16_t sid, const char* text, int32_t* cursor, char* word, int16_t wordSize,
                                            char* replacement, int16_t replacementSize);
/* When no further word is found the block's cursor becomes negative, and ORTH_InsertBlockText and
   ORTH_ReplaceBlockWord then fail until the cursor is placed in the text again. */
ORTH_API int16_t ORTH_CALL ORTH_CheckBlock(int16_t sid, int16_t blk, char* word, int16_t wordSize,
                                           char* replacement, int16_t replacementSize);
ORTH_API int32_t ORTH_CALL ORTH_CountStringWords(int16_t sid, const char* text);
ORTH_API int32_t ORTH_CALL ORTH_GetStringWord(int16_t sid, const char* text, int32_t cursor, char* word, int16_t wordSize);
ORTH_API int32_t ORTH_CALL ORTH_ReplaceStringWord(int16_t sid, char* text, int32_t textSize, int32_t cursor, const char* newWord);
ORTH_API int32_t ORTH_CALL ORTH_DelStringWord(int16_t sid, char* text, int32_t cursor, char* deletedText, int32_t deletedSize);
ORTH_API int32_t ORTH_CALL ORTH_InsertStringText(int16_t sid, char* text, int32_t textSize, int32_t cursor, const char* insertion);
ORTH_API int32_t ORTH_CALL ORTH_DelStringText(int16_t sid, char* text, int32_t cursor, int32_t count);

ORTH_API int16_t ORTH_CALL ORTH_OpenLex(int16_t sid, const char* path, int32_t cacheBudget);
ORTH_API int16_t ORTH_CALL ORTH_CreateLex(int16_t sid, const char* path, int16_t languageId);
ORTH_API int16_t ORTH_CALL ORTH_CloseLex(int16_t sid, int16_t lex);
ORTH_API int16_t ORTH_CALL ORTH_ClearLex(int16_t sid, int16_t lex);
/* In a text lexicon opened from a plain word list without a header, only the word survives a save:
   added with 'a' and "other", it is read back as 'i' with no other word. */
ORTH_API int16_t ORTH_CALL ORTH_AddToLex(int16_t sid, int16_t lex, const char* word, int16_t action, const char* otherWord);
ORTH_API int16_t ORTH_CALL ORTH_DelFromLex(int16_t sid, int16_t lex, const char* word);
ORTH_API int16_t ORTH_CALL ORTH_FindLexWord(int16_t sid, int16_t lex, const char* word, char* otherWord, int16_t otherWordSize);
ORTH_API int32_t ORTH_CALL ORTH_GetLex(int16_t sid, int16_t lex, char* buffer, int32_t bufferSize);
ORTH_API int16_t ORTH_CALL ORTH_GetLexInfo(int16_t sid, int16_t lex, int32_t* size, int16_t* format, int16_t* languageId);

/* Starts a sequence kept in the session: this call, then ORTH_CompressLexFile, then
   ORTH_CompressLexEnd, all with the same sid. A null suffixPath means no suffix file. */
ORTH_API int16_t ORTH_CALL ORTH_CompressLexInit(int16_t sid, const char* outputPath, const char* suffixPath,
                                                int16_t languageId, int32_t* suffixLineCount);
/* One word per line. Empty lines and lines beginning with '#' are skipped, a CR before the LF is
   dropped and the last line needs no LF: "cat\r\n#x\n\ndog" gives "cat" and "dog". After a failure
   here ORTH_CompressLexEnd can still succeed, so check both results before relying on the file. */
ORTH_API int16_t ORTH_CALL ORTH_CompressLexFile(int16_t sid, const char* wordListPath, int32_t* lineNumber);
/* Has to come before ORTH_CloseSession. It succeeds even when no word was taken in, although the
   resulting file cannot be opened. */
ORTH_API int16_t ORTH_CALL ORTH_CompressLexEnd(int16_t sid);
ORTH_API void    ORTH_CALL ORTH_CompressLexAbort(int16_t sid);

ORTH_API int16_t ORTH_CALL ORTH_Suggest(int16_t sid, const char* word, int16_t depth, char* suggestions, int32_t size,
                                        int16_t* scores, int16_t maximum);

/* Application-layer functions (all platforms; the registry exists only on Windows) */
ORTH_API int16_t ORTH_CALL ORTH_GetAutoCorrect(void);
/* The calls of this group take no session id, so opening two sessions does not give a caller two
   separate sets of these settings. */
ORTH_API int16_t ORTH_CALL ORTH_SetAutoCorrect(int16_t flag);
ORTH_API int16_t ORTH_CALL ORTH_GetMinSuggestDepth(void);
ORTH_API int16_t ORTH_CALL ORTH_SetMinSuggestDepth(int16_t depth);
ORTH_API int16_t ORTH_CALL ORTH_SetDialogOrigin(int16_t x, int16_t y);
ORTH_API int16_t ORTH_CALL ORTH_GetSid(void);
ORTH_API int16_t ORTH_CALL ORTH_GetLexId(const char* path);
ORTH_API int16_t ORTH_CALL ORTH_ResetLex(void);
ORTH_API void    ORTH_CALL ORTH_GetStatistics(int32_t* wordsChecked, int32_t* changesMade, int32_t* problemsFound);
/* The size is an unsigned 16-bit value in these getters: 65536 would arrive as 0, so pass at most
   65535 for a larger buffer. */
ORTH_API void    ORTH_CALL ORTH_GetHelpFile(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetHelpFile(const char* path);
ORTH_API void    ORTH_CALL ORTH_GetMainLexFiles(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetMainLexFiles(const char* list);
ORTH_API void    ORTH_CALL ORTH_GetMainLexPath(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetMainLexPath(const char* folder);
ORTH_API void    ORTH_CALL ORTH_GetUserLexFiles(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetUserLexFiles(const char* list);
ORTH_API void    ORTH_CALL ORTH_GetUserLexPath(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetUserLexPath(const char* folder);
ORTH_API void    ORTH_CALL ORTH_GetSelUserLexFile(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetSelUserLexFile(const char* name);
ORTH_API void    ORTH_CALL ORTH_GetStringTableName(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetStringTableName(const char* name);
ORTH_API void    ORTH_CALL ORTH_GetRegTreeName(char* buffer, uint16_t size);
ORTH_API int16_t ORTH_CALL ORTH_SetRegTreeName(const char* tree);
ORTH_API int16_t ORTH_CALL ORTH_SetIniFile(const char* path);

#ifdef _WIN32
/* Dialog and background-checking functions (Windows only) */
ORTH_API int16_t ORTH_CALL ORTH_CheckCtrlDlg(HWND parent, HWND control, int16_t selectionOnly);
ORTH_API int16_t ORTH_CALL ORTH_CheckCtrlDlgTmplt(HWND parent, HWND control, int16_t selectionOnly, HINSTANCE instance,
                                                  const char* checkDlgTemplate, const char* editLexDlgTemplate,
                                                  const char* optionsDlgTemplate, const char* newLexDlgTemplate);
ORTH_API int16_t ORTH_CALL ORTH_CheckBlockDlg(HWND parent, char* text, int32_t textLength, int32_t bufferSize, int16_t showText);
ORTH_API int16_t ORTH_CALL ORTH_CheckBlockDlgTmplt(HWND parent, char* text, int32_t textLength, int32_t bufferSize,
                                                   int16_t showText, HINSTANCE instance, const char* checkDlgTemplate,
                                                   const char* editLexDlgTemplate, const char* optionsDlgTemplate,
                                                   const char* newLexDlgTemplate);
ORTH_API int16_t ORTH_CALL ORTH_CheckCtrlBackground(HWND control);
ORTH_API int16_t ORTH_CALL ORTH_EditLexDlg(HWND parent);
ORTH_API int16_t ORTH_CALL ORTH_EditLexDlgTmplt(HWND parent, HINSTANCE instance, const char* editLexDlgTemplate,
                                                const char* newLexDlgTemplate);
ORTH_API int16_t ORTH_CALL ORTH_OptionsDlg(HWND parent);
ORTH_API int16_t ORTH_CALL ORTH_OptionsDlgTmplt(HWND parent, HINSTANCE instance, const char* optionsDlgTemplate);

ORTH_API INT_PTR CALLBACK SpellCheckDlgProc(HWND, UINT, WPARAM, LPARAM);
ORTH_API INT_PTR CALLBACK EditLexDlgProc(HWND, UINT, WPARAM, LPARAM);
ORTH_API INT_PTR CALLBACK NewLexDlgProc(HWND, UINT, WPARAM, LPARAM);
ORTH_API INT_PTR CALLBACK OptionsDlgProc(HWND, UINT, WPARAM, LPARAM);
ORTH_API BOOL    CALLBACK SndMsgEnumCb(HWND, LPARAM);
#endif

/* ---- Extensions -----------------------------------------------------------------------------
 * Additions to the interface above, for hosts of today. They never change what a function above
 * does. New extensions are appended at the end of this section.
 *
 * Character set: every function above takes and returns text in the engine's code page,
 * Windows-1252 (Western European), one byte a character. A host whose text is UTF-8 converts it
 * with the two calls below, which need no session.
 */

/* ORTH_FromUtf8: converts `length` bytes of UTF-8 (-1: up to the NUL; a NUL within `length`
 * is an ordinary character) into `text`, one byte per character, and ends it with a NUL, so
 * that positions in the result count the characters of the original. U+2019, the typographic
 * apostrophe, is 0x92 in the code page, and the modifier letter apostrophe U+02BC becomes 0x92
 * too: the checker takes 0x92 wherever it takes the ASCII apostrophe. A character the code page
 * cannot hold (Polish or Czech letters, most symbols, a byte-order mark) becomes
 * ORTH_UNHELD_CHAR, a byte the engine treats as no letter; *unheld (when not NULL) counts them.
 * A word that touches one is not a word the engine can judge, and a host should treat it as
 * misspelled. The result never needs more than `length` + 1 bytes.
 * Flags: ORTH_UTF8_CP1252_FALLBACK takes each byte that begins no valid UTF-8 sequence as a
 * Windows-1252 character (the common legacy case) instead of failing.
 * *firstInvalid (when not NULL) is the byte offset of the first invalid sequence, or -1.
 * Returns the number of bytes written before the NUL; ORTH_BUFFER_TOO_SMALL_ERR when `text` is
 * NULL or `textSize` is too small; ORTH_BAD_FORMAT_ERR for invalid UTF-8 (without the fallback),
 * a NULL input or a length below -1. On an error `text` holds an empty string. */
#define ORTH_UTF8_CP1252_FALLBACK 0x0001UL
#define ORTH_UNHELD_CHAR          0x81
ORTH_API int32_t ORTH_CALL ORTH_FromUtf8(const char* utf8, int32_t length, char* text, int32_t textSize,
                                         uint32_t flags, int32_t* unheld, int32_t* firstInvalid);

/* ORTH_ToUtf8: converts `length` bytes of Windows-1252 text (-1: up to the NUL) into UTF-8
 * ending in a NUL; 0x92 becomes U+2019 and the five bytes the code page leaves unassigned
 * (ORTH_UNHELD_CHAR among them) become U+FFFD. The result never needs more than 3 * `length` + 1
 * bytes. Returns the number of bytes written before the NUL, ORTH_BUFFER_TOO_SMALL_ERR or
 * ORTH_BAD_FORMAT_ERR as ORTH_FromUtf8 does. */
ORTH_API int32_t ORTH_CALL ORTH_ToUtf8(const char* text, int32_t length, char* utf8, int32_t utf8Size);

/* ORTH_IsUserLex: whether the file at path is a user dictionary (a text lexicon as the engine
   writes them) rather than some other file, which ORTH_OpenLex would also open as a text
   lexicon. Returns 1 when it is, 0 when it is not, or a negative result when it cannot be
   read. Editing tools call it before they change a file that the user named. */
ORTH_API int16_t ORTH_CALL ORTH_IsUserLex(const char* path);

#ifdef __cplusplus
}
#endif

#endif /* ORTH_H */
