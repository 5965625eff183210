// The two lists the scoring fuzz targets set side by side: the one a walk builds and the one
// that inserting every word one by one builds. Both start full of the same entries at a chosen
// score (or empty); any difference between them at the end aborts, both lists on stderr.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "suggest/suggestion_list.h"

struct TwinLists {
    std::vector<orth::Suggestion> a, b;
    orth::SuggestionList walked, each;

    TwinLists(int32_t capacity, int16_t before)
        : a(static_cast<size_t>(capacity)),
          b(static_cast<size_t>(capacity)),
          walked{a.data(), 0, capacity},
          each{b.data(), 0, capacity} {
        for (int32_t i = 0; before && i < capacity; ++i) {
            const std::string earlier = "~earlier" + std::to_string(i);
            orth::insertSuggestion(walked, earlier.c_str(), before);
            orth::insertSuggestion(each, earlier.c_str(), before);
        }
    }

    static std::string text(const orth::SuggestionList& list) {
        std::string out;
        for (int32_t i = 0; i < list.count; ++i)
            out += std::string(list.entries[i].word) + " " + std::to_string(list.entries[i].score) + ", ";
        return out;
    }

    // what: the case, for the report.
    void expectSame(const std::string& what) const {
        const std::string got = text(walked), wanted = text(each);
        if (got == wanted) return;
        std::fprintf(stderr, "%s\n walked: %s\n each:   %s\n", what.c_str(), got.c_str(), wanted.c_str());
        std::abort();
    }
};
