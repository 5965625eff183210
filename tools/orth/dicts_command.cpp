// orth dicts: the dictionaries this installation has, by the names --dict takes.
#include <cstring>
#include <filesystem>

#include "cli.h"
#include "lexicon/language.h"

namespace fs = std::filesystem;

namespace cli {
namespace {

const char* const kDictsHelp =
    "usage: orth dicts [--dict-dir DIR]\n"
    "Lists the installed dictionaries: the code and the names --dict takes for each, its\n"
    "compressed dictionary file and how many words that holds.\n";

// The language tags each profile is also found by (the first is the one shown first).
struct Names {
    // Also the middle of the file name: "am" is looked for as orticam2.clx's counterpart,
    // ortham2.clx.
    const char* code;
    const char* tags;
};
constexpr Names kNames[] = {
    {"am", "en_US en"}, {"br", "en_GB"},    {"sc", "ca"},       {"da", "da_DK"},    {"du", "nl"},       {"fi", "fi_FI"},
    {"fr", "fr_FR"},    {"fc", "fr_CA"},    {"ge", "de de_DE"}, {"it", "it_IT"},    {"nb", "nb no_NO"}, {"no", "nn"},
    {"pb", "pt_BR"},    {"po", "pt pt_PT"}, {"sp", "es es_ES"}, {"sw", "sv sv_SE"},
};

uint32_t bigEndian(const unsigned char* p) {
    // The bytes are widened before the shift, as a promoted int would overflow at 24 bits for 0x80
    // and above. The caller makes sure that four bytes can be read.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The words of a compressed dictionary, counted from its segments (each word's tail ends in a
// NUL, a simple suffix code or an extended one); -1 when the file is not one.
long countWords(const std::string& path) {
    std::string data;
    if (!readInput(path, data, true) || data.size() < 4) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(data.data());
    if (bigEndian(s) != 0x57000501u) return -1;
    size_t segmentData = 0, segmentLength = 0;
    long count = -1;
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    // After the first four bytes come chunks: a 4-byte id, a 4-byte length, then the body. Ids
    // other than 4 and 5 are stepped over.
    for (size_t at = 4; at + 8 <= data.size();) {
        const uint32_t id = bigEndian(s + at), length = bigEndian(s + at + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps body within
        // the data.
        if (length > data.size() - body) return -1;
        if (id == 5) {
            segmentData = body;
            segmentLength = length;
        } else if (id == 4 && length >= 4) {
            const uint32_t n = bigEndian(s + body);
            // The table is a count and then entries of 11 bytes, so a length of 26 has room for
            // (26 - 4) / 11 = 2. Checking by division keeps a huge n from overflowing a product.
            if (n > (length - 4) / 11) return -1;
            for (uint32_t k = 0; k < n; ++k)
                segments.push_back({bigEndian(s + body + 4 + 11 * k + 3), bigEndian(s + body + 4 + 11 * k + 7)});
        }
        at = body + length;
    }
    // Counting waits until all chunks are read, since the table may come before the data its
    // offsets point into.
    count = 0;
    for (const auto& [offset, length] : segments) {
        if (offset > segmentLength || length > segmentLength - offset) return -1;
        const unsigned char* p = s + segmentData + offset;
        const unsigned char* end = p + length;
        // The bytes 00 'c' 'a' 't' 00 02 's' 01 05 count as two words: 00 is skipped and "cat"
        // ends at the next 00; then 02 is skipped and "s" ends at 01, which takes 05 with it.
        while (p < end) {
            ++p;  // the bytes shared with the previous tail
            while (p < end) {
                const unsigned char c = *p++;
                if (c >= 0x20) continue;
                // The extended code owns the byte after it; left in place, that byte would be
                // taken for the start of the next word.
                if (c == 0x01 && p < end) ++p;
                break;
            }
            ++count;
        }
    }
    return count;
}

}  // namespace

int runDicts(int argc, char** argv) {
    LexiconChoice choice;
    for (int i = 0; i < argc; ++i) {
        std::string value;
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kDictsHelp, stdout);
            return kClean;
        }
        if (optionValue(argc, argv, i, "--dict-dir", value)) {
            if (value.empty()) return kError;
            choice.dictDirs.push_back(value);
            continue;
        }
        error("dicts: unknown argument '%s' (see orth dicts --help)", argv[i]);
        return kError;
    }
    const std::vector<std::string> dirs = dictionaryFolders(choice);
    int found = 0;
    for (const Names& n : kNames) {
        const std::string file = std::string("orth") + n.code + "2.clx";
        for (const std::string& dir : dirs) {
            std::error_code ec;
            const std::string path = dir + "/" + file;
            // With the error code, a path that cannot be examined counts as absent instead of
            // throwing, and the next folder is tried.
            if (!fs::is_regular_file(path, ec)) continue;
            const long words = countWords(path);
            const std::string canonical = fs::weakly_canonical(path, ec).string();
            // Falls back to the path as built when it cannot be resolved.
            std::printf("%-3s %-14s %9ld words  %s\n", n.code, n.tags, words, (ec ? path : canonical).c_str());
            ++found;
            // The first folder that has the file wins, so a language is listed once.
            break;
        }
    }
    if (!found) {
        std::string where;
        for (const std::string& d : dirs) where += (where.empty() ? "" : ":") + d;
        error("no dictionaries installed in %s", where.c_str());
        return kError;
    }
    return kClean;
}

}  // namespace cli
