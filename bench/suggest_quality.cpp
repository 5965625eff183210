// Suggestion quality and speed over lists of real misspellings: for each misspelling, how long
// ORTH_Suggest takes and whether the intended word comes first or among the first five.
//
//   suggest_quality --dict FILE.clx [--depth N] [--maximum N] [--json] [--dump FILE] LIST.dat...
//   suggest_quality --dict FILE.clx ... --pairs FILE
//   --likely asks ORTH_SuggestLikely instead of ORTH_Suggest.
//
// A list names an intended word on a line "$word" and gives its misspellings on the lines that
// follow, one a line (a number after the word is a frequency and is ignored). Items holding "_"
// (a space) and the unknown intended word "?" are left out, as are misspellings equal to their
// word. A pairs file (bench/compare.py writes one, so that every contestant gets the same
// sample) has a line "LIST<tab>MISSPELLING<tab>INTENDED" for each pair. The session is the command-line tool's: the
// default options, the dictionary alone. Each list's figures and those of all of them together are printed, as text or
// as JSON for bench/compare.py; --dump writes every misspelling with its suggestions and their scores.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "orth.h"

namespace {

struct Pair {
    std::string wrong, intended;
};

struct Result {
    double seconds;
    int rank;  // of the intended word, from 0; -1 when it is not offered
};

std::vector<Pair> readList(const char* path) {
    std::vector<Pair> pairs;
    std::ifstream in(path, std::ios::binary);
    std::string line, intended;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '$') {
            intended = line.substr(1);
            continue;
        }
        std::string wrong = line.substr(0, line.find(' '));
        if (intended.empty() || intended == "?" || intended.find('_') != std::string::npos ||
            wrong.find('_') != std::string::npos || wrong == intended || wrong.size() > 63)
            continue;
        pairs.push_back({wrong, intended});
    }
    return pairs;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double k = (static_cast<double>(v.size()) - 1) * p;
    const size_t lo = static_cast<size_t>(k), hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (k - static_cast<double>(lo));
}

struct Figures {
    size_t pairs = 0;
    double medianMs = 0, p95Ms = 0, maxMs = 0, first = 0, top5 = 0;
};

Figures figuresOf(const std::vector<Result>& results) {
    Figures f;
    f.pairs = results.size();
    if (results.empty()) return f;
    std::vector<double> ms;
    size_t first = 0, top5 = 0;
    for (const Result& r : results) {
        ms.push_back(r.seconds * 1e3);
        first += r.rank == 0;
        top5 += r.rank >= 0 && r.rank < 5;
    }
    f.medianMs = percentile(ms, 0.5);
    f.p95Ms = percentile(ms, 0.95);
    f.maxMs = *std::max_element(ms.begin(), ms.end());
    f.first = static_cast<double>(first) / static_cast<double>(results.size());
    f.top5 = static_cast<double>(top5) / static_cast<double>(results.size());
    return f;
}

void printJson(const Figures& f) {
    std::printf(
        "{\"pairs\": %zu, \"median_ms\": %.6f, \"p95_ms\": %.6f, \"max_ms\": %.6f, \"first\": %.6f, "
        "\"top5\": %.6f}",
        f.pairs, f.medianMs, f.p95Ms, f.maxMs, f.first, f.top5);
}

// The pairs file's pairs, grouped by list in the order the lists first appear.
void readPairs(const char* path, std::vector<std::string>& names, std::vector<std::vector<Pair>>& lists) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        const std::string name = line.substr(0, a);
        size_t k = std::find(names.begin(), names.end(), name) - names.begin();
        if (k == names.size()) {
            names.push_back(name);
            lists.emplace_back();
        }
        lists[k].push_back({line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

int usage() {
    std::fputs("usage: suggest_quality --dict FILE.clx [--depth N] [--maximum N] [--json] [--dump FILE] LIST.dat...\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* dict = nullptr;
    const char* dump = nullptr;
    const char* pairsFile = nullptr;
    int depth = 50, maximum = 16;
    bool json = false, likely = false;
    std::vector<const char*> lists;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dict" && i + 1 < argc) {
            dict = argv[++i];
        } else if (a == "--depth" && i + 1 < argc) {
            depth = std::atoi(argv[++i]);
        } else if (a == "--maximum" && i + 1 < argc) {
            maximum = std::atoi(argv[++i]);
        } else if (a == "--pairs" && i + 1 < argc) {
            pairsFile = argv[++i];
        } else if (a == "--dump" && i + 1 < argc) {
            dump = argv[++i];
        } else if (a == "--json") {
            json = true;
        } else if (a == "--likely") {
            likely = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            lists.push_back(argv[i]);
        }
    }
    if (!dict || lists.empty() == !pairsFile || maximum < 1 || maximum > 100) return usage();
    std::vector<std::string> names;
    std::vector<std::vector<Pair>> inputs;
    if (pairsFile) {
        readPairs(pairsFile, names, inputs);
    } else {
        for (const char* path : lists) {
            names.push_back(baseName(path));
            inputs.push_back(readList(path));
        }
    }

    const int16_t sid = ORTH_OpenSession();
    if (sid < 0 || ORTH_OpenLex(sid, dict, 0) < 0) {
        std::fprintf(stderr, "suggest_quality: cannot open %s\n", dict);
        return 2;
    }
    std::FILE* out = dump ? std::fopen(dump, "w") : nullptr;
    std::vector<char> buffer(static_cast<size_t>(maximum) * 64 + 1);
    std::vector<int16_t> scores(static_cast<size_t>(maximum));
    if (likely) {  // the first call indexes the dictionary; that is not a word's time
        ORTH_SuggestLikely(sid, "teh", static_cast<int16_t>(depth), buffer.data(), static_cast<int32_t>(buffer.size()),
                           scores.data(), static_cast<int16_t>(maximum));
    }
    std::vector<std::vector<Result>> perList;
    std::vector<Result> all;
    for (const std::vector<Pair>& input : inputs) {
        std::vector<Result> results;
        for (const Pair& p : input) {
            const auto start = std::chrono::steady_clock::now();
            const int16_t r = (likely ? ORTH_SuggestLikely : ORTH_Suggest)(
                sid, p.wrong.c_str(), static_cast<int16_t>(depth), buffer.data(), static_cast<int32_t>(buffer.size()),
                scores.data(), static_cast<int16_t>(maximum));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (r < 0) {
                std::fprintf(stderr, "suggest_quality: ORTH_Suggest(%s) failed with %d\n", p.wrong.c_str(), r);
                return 2;
            }
            int rank = -1, i = 0;
            if (out) std::fprintf(out, "%s\t%s\t%.3f\t", p.wrong.c_str(), p.intended.c_str(), seconds * 1e3);
            for (const char* s = buffer.data(); *s; s += std::strlen(s) + 1, ++i) {
                if (rank < 0 && p.intended == s) rank = i;
                if (out) std::fprintf(out, "%s%s %d", i ? ", " : "", s, scores[static_cast<size_t>(i)]);
            }
            if (out) std::fputc('\n', out);
            results.push_back({seconds, rank});
        }
        all.insert(all.end(), results.begin(), results.end());
        perList.push_back(std::move(results));
    }
    if (out) std::fclose(out);
    ORTH_CloseSession(sid);

    if (json) {
        std::printf("{\"depth\": %d, \"maximum\": %d, \"all\": ", depth, maximum);
        printJson(figuresOf(all));
        std::printf(", \"lists\": {");
        for (size_t i = 0; i < names.size(); ++i) {
            std::printf("%s\"%s\": ", i ? ", " : "", names[i].c_str());
            printJson(figuresOf(perList[i]));
        }
        std::printf("}}\n");
        return 0;
    }
    std::printf("depth %d, at most %d suggestions\n%-22s %7s %10s %10s %10s %8s %8s\n", depth, maximum, "list", "pairs",
                "median", "95th pct", "max", "first", "top 5");
    auto row = [](const char* name, const Figures& f) {
        std::printf("%-22s %7zu %7.3f ms %7.3f ms %7.1f ms %7.1f%% %7.1f%%\n", name, f.pairs, f.medianMs, f.p95Ms,
                    f.maxMs, f.first * 100, f.top5 * 100);
    };
    for (size_t i = 0; i < names.size(); ++i) row(names[i].c_str(), figuresOf(perList[i]));
    row("all", figuresOf(all));
    return 0;
}
