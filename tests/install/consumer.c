/* A host built against an installed orth tree, through pkg-config or find_package(orth). */
#include <stdio.h>

#include "orth.h"

int main(int argc, char** argv) {
    char replacement[64];
    int16_t sid, lex, good, bad;
    /* The path given on the command line wins; without one, the build must have defined
       ORTH_CONSUMER_DICTIONARY as a string. */
    const char* dictionary = argc > 1 ? argv[1] : ORTH_CONSUMER_DICTIONARY;
    sid = ORTH_OpenSession();
    lex = ORTH_OpenLex(sid, dictionary, 0);
    if (sid < 0 || lex < 0) {
        fprintf(stderr, "consumer: cannot open %s (%d)\n", dictionary, lex);
        return 1;
    }
    good = ORTH_CheckWord(sid, "spelling", replacement, sizeof replacement);
    bad = ORTH_CheckWord(sid, "speling", replacement, sizeof replacement);
    ORTH_CloseSession(sid);
    /* A word that is found gives exactly 0, while a rejected one gives a set of flag bits, so only
       the misspelled bit is tested. */
    if (good != 0 || !(bad & ORTH_CHECK_MISSPELLED)) {
        fprintf(stderr, "consumer: wrong answers %d %d\n", good, bad);
        return 1;
    }
    printf("consumer: ok\n");
    return 0;
}
