// The dictionary tags of the broker and the language profiles that serve them, from tags.txt.
#pragma once

namespace orth_enchant {

struct TagRow {
    const char* tag;      // as the broker names a dictionary: "en_US", "de"
    const char* profile;  // the language profile's code: "am", "ge"
};

inline constexpr TagRow kTags[] = {
#include "tags.inc"
};

}  // namespace orth_enchant
