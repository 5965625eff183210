/* The broker's speed with one provider: checks every word of a list (one a line) through
 * enchant-2, as a program that checks spelling through the broker does, and then asks for
 * suggestions for the first misspelled words.
 *   enchant_speed TAG PROVIDER WORDS [SUGGEST-COUNT]
 * Prints one line: provider, words, misspelled, check seconds, suggested words, suggest seconds. */
#define _POSIX_C_SOURCE 200809L
#include <enchant.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void describe(const char* const tag, const char* const name, const char* const desc, const char* const file,
                     void* data) {
    (void)tag;
    (void)desc;
    (void)file;
    *(char**)data = strdup(name);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: enchant_speed TAG PROVIDER WORDS [SUGGEST-COUNT]\n");
        return 2;
    }
    const char* tag = argv[1];
    const char* wanted = argv[2];
    const long suggestCount = argc > 4 ? strtol(argv[4], NULL, 10) : 0;

    FILE* f = fopen(argv[3], "rb");
    if (!f) {
        perror(argv[3]);
        return 2;
    }
    size_t count = 0, capacity = 1 << 16;
    char** words = malloc(capacity * sizeof *words);
    char* line = NULL;
    size_t lineSize = 0;
    ssize_t n;
    while (words && (n = getline(&line, &lineSize, f)) > 0) {
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
        if (n == 0) continue;
        if (count == capacity) {
            capacity *= 2;
            char** grown = realloc(words, capacity * sizeof *words);
            if (!grown) break;
            words = grown;
        }
        words[count++] = strdup(line);
    }
    free(line);
    fclose(f);
    if (!words) return 2;

    EnchantBroker* broker = enchant_broker_init();
    enchant_broker_set_ordering(broker, tag, wanted);
    EnchantDict* dict = enchant_broker_request_dict(broker, tag);
    if (!dict) {
        fprintf(stderr, "enchant_speed: no %s dictionary: %s\n", tag, enchant_broker_get_error(broker));
        return 2;
    }
    char* provider = NULL;
    enchant_dict_describe(dict, describe, &provider);
    if (!provider || strcmp(provider, wanted) != 0) {
        fprintf(stderr, "enchant_speed: %s is served by %s, not %s\n", tag, provider ? provider : "?", wanted);
        return 2;
    }

    size_t misspelled = 0;
    size_t* wrong = malloc((count ? count : 1) * sizeof *wrong);
    const double start = now();
    for (size_t i = 0; i < count; ++i) {
        if (enchant_dict_check(dict, words[i], -1) != 0 && wrong) wrong[misspelled++] = i;
    }
    const double checked = now() - start;

    size_t suggested = 0;
    const double suggestStart = now();
    for (size_t i = 0; wrong && i < misspelled && (long)suggested < suggestCount; ++i) {
        size_t k = 0;
        char** list = enchant_dict_suggest(dict, words[wrong[i]], -1, &k);
        if (list) enchant_dict_free_string_list(dict, list);
        ++suggested;
    }
    const double suggestTime = now() - suggestStart;

    printf("%s %zu %zu %.6f %zu %.6f\n", provider, count, misspelled, checked, suggested, suggestTime);
    free(provider);
    free(wrong);
    enchant_broker_free_dict(broker, dict);
    enchant_broker_free(broker);
    for (size_t i = 0; i < count; ++i) free(words[i]);
    free(words);
    return 0;
}
