/* A host that loads the library at run time, sets options through the settings calls and
 * then either unloads it (FreeLibrary, dlclose) or simply ends: either way the application
 * layer must leave the option keys and the dialog origin in the settings and end its log with
 * "Terminating".
 *
 * usage: app_unload unload|exit|verify LIBRARY FOLDER
 *   unload  set up, unload the library, check the settings
 *   exit    set up and end the process with the library loaded (checked by a later "verify") */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "orth.h"

#ifdef _WIN32
#include <direct.h>
#define makeFolder(p) _mkdir(p)
#else
#include <dlfcn.h>
#include <sys/stat.h>
#define makeFolder(p) mkdir(p, 0777)
#endif

static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "app_unload: FAILED: %s\n", what);
        ++failures;
    }
}

typedef int16_t(ORTH_CALL* SetIniFileFn)(const char*);
typedef int16_t(ORTH_CALL* GetSidFn)(void);
typedef int32_t(ORTH_CALL* SetOptionFn)(int16_t, uint32_t, uint32_t);

#ifdef _WIN32
static void* openLibrary(const char* path) { return (void*)LoadLibraryA(path); }
static void* symbol(void* lib, const char* name) { return (void*)GetProcAddress((HMODULE)lib, name); }
static int closeLibrary(void* lib) { return FreeLibrary((HMODULE)lib) ? 0 : -1; }
#else
static void* openLibrary(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }
static void* symbol(void* lib, const char* name) { return dlsym(lib, name); }
static int closeLibrary(void* lib) { return dlclose(lib); }
#endif

static char ini[1024], logFile[1024];

/* Writes the settings, loads the library and sets two options; returns the library. */
static void* setUp(const char* library) {
    FILE* f;
    void* lib;
    SetIniFileFn setIniFile;
    GetSidFn getSid;
    SetOptionFn setOption;
    int16_t sid;
    remove(ini);
    remove(logFile);
    f = fopen(ini, "w");
    expect(f != NULL, "write the settings file");
    if (!f) return NULL;
    /* The origin lives only in the installation's part: only the shutdown copies it. */
    fprintf(f, "[ORTH User]\nDebugFile=%s\n[ORTH]\nDialogOriginX=7\nDialogOriginY=-2\n", logFile);
    fclose(f);
    lib = openLibrary(library);
    expect(lib != NULL, "load the library");
    if (!lib) return NULL;
    setIniFile = (SetIniFileFn)symbol(lib, "ORTH_SetIniFile");
    getSid = (GetSidFn)symbol(lib, "ORTH_GetSid");
    setOption = (SetOptionFn)symbol(lib, "ORTH_SetOption");
    expect(setIniFile && getSid && setOption, "find the functions");
    if (!setIniFile || !getSid || !setOption) return lib;
    expect(setIniFile(ini) == 0, "ORTH_SetIniFile");
    sid = getSid();
    expect(sid >= 0, "ORTH_GetSid");
    setOption(sid, ORTH_IGNORE_CAPPED_WORDS_OPT, 1);
    setOption(sid, ORTH_CASE_SENSITIVE_OPT, 0);
    return lib;
}

/* The value of key in the section "ORTH User", or NULL. */
static const char* userValue(const char* text, const char* key) {
    static char value[256];
    const char* section = strstr(text, "[ORTH User]");
    const char* end;
    const char* at;
    size_t n = strlen(key);
    if (!section) return NULL;
    end = strstr(section + 1, "\n[");
    for (at = strchr(section, '\n'); at && (!end || at < end); at = strchr(at + 1, '\n')) {
        if (strncmp(at + 1, key, n) == 0 && at[1 + n] == '=') {
            size_t k = strcspn(at + 2 + n, "\r\n");
            if (k >= sizeof value) k = sizeof value - 1;
            memcpy(value, at + 2 + n, k);
            value[k] = '\0';
            return value;
        }
    }
    return NULL;
}

static char* readAll(const char* path) {
    FILE* f = fopen(path, "rb");
    char* text;
    size_t n;
    if (!f) return NULL;
    text = (char*)malloc(1 << 20);
    n = text ? fread(text, 1, (1 << 20) - 1, f) : 0;
    fclose(f);
    if (text) text[n] = '\0';
    return text;
}

static void verify(void) {
    static const struct {
        const char* key;
        const char* value;
    } expected[] = {
        {"IgnoreAllCapsWords", "0"},     {"IgnoreCappedWords", "1"},        {"IgnoreDomainNames", "0"},
        {"IgnoreHTMLMarkups", "0"},      {"IgnoreMixedDigits", "0"},        {"IgnoreMixedCase", "0"},
        {"IgnoreNonAlphaWords", "1"},    {"ReportDoubledWords", "0"},       {"CaseSensitive", "0"},
        {"PhoneticSuggestions", "0"},    {"TypographicalSuggestions", "1"}, {"SuggestSplitWords", "0"},
        {"SplitContractedWords", "0"},   {"SplitHyphenatedWords", "1"},     {"SplitWords", "0"},
        {"StripPossessives", "1"},       {"AllowAccentedCaps", "1"},        {"DialogOriginX", "7"},
        {"DialogOriginY", "4294967294"},
    };
    char* text = readAll(ini);
    char* log = readAll(logFile);
    size_t i, n;
    expect(text != NULL, "read the settings file");
    expect(log != NULL, "read the log");
    if (text) {
        for (i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
            const char* v = userValue(text, expected[i].key);
            if (!v || strcmp(v, expected[i].value) != 0) {
                fprintf(stderr, "app_unload: %s is %s, not %s\n", expected[i].key, v ? v : "missing",
                        expected[i].value);
                ++failures;
            }
        }
    }
    if (log) {
        n = strlen(log);
        while (n > 0 && (log[n - 1] == '\n' || log[n - 1] == '\r')) log[--n] = '\0';
        expect(n >= 12 && strcmp(log + n - 12, " Terminating") == 0, "the log ends with Terminating");
    }
    free(text);
    free(log);
}

int main(int argc, char** argv) {
    void* lib = NULL;
    if (argc != 4) {
        fprintf(stderr, "usage: app_unload unload|exit|verify LIBRARY FOLDER\n");
        return 2;
    }
    makeFolder(argv[3]);
    snprintf(ini, sizeof ini, "%s/orth.ini", argv[3]);
    snprintf(logFile, sizeof logFile, "%s/app.log", argv[3]);
    if (strcmp(argv[1], "verify") != 0) lib = setUp(argv[2]);
    if (strcmp(argv[1], "exit") == 0) return failures ? 1 : 0; /* the library goes with the process */
    if (strcmp(argv[1], "unload") == 0) expect(lib != NULL && closeLibrary(lib) == 0, "unload the library");
    verify();
    if (failures) return 1;
    printf("app_unload: all checks passed\n");
    return 0;
}
