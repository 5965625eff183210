// A suggestion list with room of its own, for tests of the walks that fill one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suggest/suggestion_list.h"

namespace orthtest {

struct TestList {
    explicit TestList(int32_t capacity = 16)
        : storage(static_cast<size_t>(capacity > 1 ? capacity : 1)), list{storage.data(), 0, capacity} {}
    // "word:score word:score ...", best first.
    std::string str() const {
        std::string out;
        for (int32_t i = 0; i < list.count; ++i)
            out += (i ? " " : "") + std::string(list.entries[i].word) + ":" + std::to_string(list.entries[i].score);
        return out;
    }
    std::vector<orth::Suggestion> storage;
    orth::SuggestionList list;
};

}  // namespace orthtest
