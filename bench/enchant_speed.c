/* The broker's speed with one provider: checks every word of a list (one a line) through
 * enchant-2, as a program that checks spelling through the broker does, and then asks for
 * suggestions for every word of a second list.
 *   enchant_speed TAG PROVIDER WORDS [SUGGEST-WORDS]
 * Prints one line: provider, words, misspelled, check seconds, words suggested for, suggest
 * seconds. Only the calls are timed, not the loading of the dictionary. */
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

// Reads the non-empty lines of a file; returns their count (*words NULL when it cannot).
static size_t readWords(const char* path, char*** words) {
    *words = NULL;
    FILE* f = fopen(path, "rb");
    if (!f) {
        perror(path);
        return 0;
    }
    size_t count = 0, capacity = 1 << 16;
    char** list = malloc(capacity * sizeof *list);
    char* line = NULL;
    size_t lineSize = 0;
    ssize_t n;
    while (list && (n = getline(&line, &lineSize, f)) > 0) {
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
        if (n == 0) continue;
        if (count == capacity) {
            capacity *= 2;
            char** grown = realloc(list, capacity * sizeof *list);
            if (!grown) break;
            list = grown;
        }
        list[count++] = strdup(line);
    }
    free(line);
    fclose(f);
    *words = list;
    return count;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: enchant_speed TAG PROVIDER WORDS [SUGGEST-WORDS]\n");
        return 2;
    }
    const char* tag = argv[1];
    const char* wanted = argv[2];
    char** words = NULL;
    char** hard = NULL;
    const size_t count = readWords(argv[3], &words);
    const size_t hardCount = argc > 4 ? readWords(argv[4], &hard) : 0;
    if (!words || (argc > 4 && !hard)) return 2;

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
    const double start = now();
    for (size_t i = 0; i < count; ++i) misspelled += enchant_dict_check(dict, words[i], -1) != 0;
    const double checked = now() - start;

    const double suggestStart = now();
    for (size_t i = 0; i < hardCount; ++i) {
        size_t k = 0;
        char** list = enchant_dict_suggest(dict, hard[i], -1, &k);
        if (list) enchant_dict_free_string_list(dict, list);
    }
    const double suggestTime = now() - suggestStart;

    printf("%s %zu %zu %.6f %zu %.6f\n", provider, count, misspelled, checked, hardCount, suggestTime);
    free(provider);
    enchant_broker_free_dict(broker, dict);
    enchant_broker_free(broker);
    for (size_t i = 0; i < count; ++i) free(words[i]);
    for (size_t i = 0; i < hardCount; ++i) free(hard[i]);
    free(words);
    free(hard);
    return 0;
}
