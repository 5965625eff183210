/* A writer of a user dictionary, as an editor is one: it adds words through the C interface and
   prints each word once the engine said it is saved, so that whoever runs it (the writers suite,
   the benchmark) knows which words were acknowledged, even when it is killed.

   usage: lex_writer PATH PREFIX COUNT [reopen]
   Adds PREFIX0 ... PREFIX<COUNT-1> with action 'i'; the lexicon stays open for all of them,
   or with "reopen" is opened and closed around every add. Exit 0 when every add succeeded. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "orth.h"

int main(int argc, char** argv) {
    const char* path;
    const char* prefix;
    long count, i;
    int reopen, failures = 0;
    int16_t sid, lex = -1;
    if (argc < 4) {
        fputs("usage: lex_writer PATH PREFIX COUNT [reopen]\n", stderr);
        return 2;
    }
    path = argv[1];
    prefix = argv[2];
    count = strtol(argv[3], NULL, 10);
    reopen = argc > 4 && strcmp(argv[4], "reopen") == 0;
    sid = ORTH_OpenSession();
    if (sid < 0) {
        fprintf(stderr, "lex_writer: no session (%d)\n", sid);
        return 2;
    }
    for (i = 0; i < count; ++i) {
        char word[64];
        int16_t r;
        if (lex < 0) {
            lex = ORTH_OpenLex(sid, path, 0);
            if (lex < 0) {
                fprintf(stderr, "lex_writer: %s: cannot open (%d)\n", path, lex);
                ORTH_CloseSession(sid);
                return 2;
            }
        }
        snprintf(word, sizeof word, "%s%ld", prefix, i);
        r = ORTH_AddToLex(sid, lex, word, 'i', NULL);
        if (r == 0) {
            printf("%s\n", word);
            fflush(stdout);
        } else {
            fprintf(stderr, "lex_writer: %s: add %s failed (%d)\n", path, word, r);
            ++failures;
        }
        if (reopen) {
            ORTH_CloseLex(sid, lex);
            lex = -1;
        }
    }
    ORTH_CloseSession(sid);
    return failures ? 1 : 0;
}
