/* A host program in plain C99 that uses nothing but orth.h. On Windows it links through the
 * import library and also loads the DLL by name, finding every exported function by its plain
 * name as a host that binds at run time does. */
#include <stdio.h>
#include <string.h>

#include "orth.h"

static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "c_host: FAILED: %s\n", what);
        ++failures;
    }
}

#ifdef _WIN32
/* Every name the .def exports must be found by GetProcAddress under its plain name. */
static void checkExports(const char* defPath) {
    HMODULE dll = LoadLibraryA("orth.dll");
    FILE* def;
    char line[256];
    int names = 0;
    expect(dll != NULL, "LoadLibraryA(orth.dll)");
    if (!dll) return;
    def = fopen(defPath, "r");
    expect(def != NULL, "open orth.def");
    if (!def) return;
    while (fgets(line, sizeof line, def)) {
        char name[256];
        char* at;
        /* A line beginning with ';' is a comment of the .def. */
        if (sscanf(line, " %255s", name) != 1 || strcmp(name, "LIBRARY") == 0 || strcmp(name, "EXPORTS") == 0 ||
            strncmp(name, "orth", 4) == 0 || name[0] == ';')
            continue;
        at = strchr(name, '@');
        if (at) *at = '\0';
        ++names;
        if (GetProcAddress(dll, name) == NULL) {
            fprintf(stderr, "c_host: GetProcAddress(%s) failed\n", name);
            ++failures;
        }
    }
    fclose(def);
    expect(names > 0, "the .def names exports");
    {
        typedef int16_t(ORTH_CALL * OpenFn)(void);
        typedef int16_t(ORTH_CALL * CloseFn)(int16_t);
        OpenFn open = (OpenFn)(void (*)(void))GetProcAddress(dll, "ORTH_OpenSession");
        CloseFn close = (CloseFn)(void (*)(void))GetProcAddress(dll, "ORTH_CloseSession");
        if (open && close) {
            int16_t sid = open();
            expect(sid >= 0, "OpenSession through GetProcAddress");
            expect(close(sid) == 0, "CloseSession through GetProcAddress");
        }
    }
    FreeLibrary(dll);
}
#endif

int main(int argc, char** argv) {
    char version[16];
    int16_t sid;
    (void)argc;
    (void)argv;

    expect(strcmp(ORTH_Version(version, sizeof version), "5.14.7") == 0, "ORTH_Version");
    sid = ORTH_OpenSession();
    expect(sid >= 0, "ORTH_OpenSession");
    expect(ORTH_GetOption(sid, ORTH_CASE_SENSITIVE_OPT) == 1, "default options");
    expect(ORTH_GetOption(sid, ORTH_LANGUAGE_OPT) == ORTH_LANG_AMERICAN_ENGLISH, "default language");
    expect(ORTH_SetOption(sid, ORTH_IGNORE_CAPPED_WORDS_OPT, 1) == 0, "SetOption");
    expect(ORTH_CloseSession(sid) == 0, "ORTH_CloseSession");
    expect(ORTH_CloseSession(sid) == ORTH_BAD_SESSION_ID_ERR, "closed session rejected");

#ifdef _WIN32
    if (argc > 1) checkExports(argv[1]);
#endif
    if (failures == 0) printf("c_host: all checks passed\n");
    return failures ? 1 : 0;
}
