// orth compress: a compressed lexicon (.clx) from UTF-8 word lists, through the engine's
// compressor. The lists are converted to Windows-1252 (words it cannot hold are left out),
// sorted in byte order and freed of repeats, and a suffix table is chosen from them.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <queue>
#include <unordered_map>

#include "cli.h"

namespace fs = std::filesystem;

namespace cli {
namespace {

const char* const kCompressHelp =
    "usage: orth compress [OPTIONS] LIST...\n"
    "Builds a compressed dictionary from word lists (one word a line; \"-\" is stdin).\n"
    "  -o, --output FILE.clx   the dictionary to write [orthLL2.clx]\n"
    "  --lang LL               its language: two letters (am, br, fr, ...) or a number [am]\n"
    "  --suffixes FILE|auto|none\n"
    "                          the suffix table: a file of suffixes (one a line, the first 30\n"
    "                          simple, the next 255 extended), chosen from the words [auto],\n"
    "                          or none\n"
    "  --save-suffixes FILE    also write the chosen suffix table to FILE\n"
    "  --sorted                the lists are already in byte order without repeats: compress\n"
    "                          them as they stand, one after the other\n"
    "  --from ENCODING         the lists' encoding: utf-8, latin1, cp1252, or auto (UTF-8 when\n"
    "                          the whole list is valid UTF-8, else Latin-1) [utf-8]\n"
    "  --skip-invalid          leave out, and count, the words a compressed dictionary cannot\n"
    "                          hold (longer than 63 bytes, or with a character such as a TAB,\n"
    "                          a control character or the euro sign) instead of stopping\n"
    "  -v, --verbose           report words, sizes and the suffix table's savings\n";

struct Origin {
    uint32_t list;
    uint32_t line;
};

struct ListFile {
    std::string name;  // as shown in messages
    std::string data;
};

// Every ASCII byte stays; Latin-1 and 1252 share 0xA0-0xFF; the 1252-only bytes 0x80-0x9F
// are C1 controls in Latin-1, which no word holds.
bool convertLine(std::string_view line, Encoding enc, std::string& out, bool& held) {
    held = true;
    if (enc == Encoding::Utf8) {
        size_t unheld = 0;
        if (!toCp1252(line, out, nullptr, &unheld)) return false;
        held = unheld == 0;
        return true;
    }
    out.assign(line);
    if (enc == Encoding::Latin1)
        for (unsigned char c : out)
            if (c >= 0x80 && c < 0xA0) held = false;
    return true;
}

// The compressor takes a word of at most 63 bytes whose every byte is a letter, digit,
// punctuation or the space: control characters and the bytes 0x80-0x91 and 0x9D-0xA0 but for
// the letters among them (S, Z and Y with their accents, the OE ligature), the euro sign and
// the no-break space among them, have no class.
bool compressible(const std::string& w) {
    if (w.size() > 63) return false;
    for (unsigned char c : w) {
        const bool letter = c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9E || c == 0x9F;
        if (c < 0x20 || (!letter && ((c >= 0x80 && c <= 0x91) || (c >= 0x9D && c <= 0xA0)))) return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error("%s: cannot write: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error("%s: write error", path.c_str());
    return ok;
}

// ---- choosing the suffix table ----------------------------------------------------------------
//
// The compressor writes each word's tail (the bytes after its first three) from the first byte
// that differs from the previous tail of the same segment, and a remainder that is exactly a
// table suffix costs one byte (simple table) or two (extended) instead of its bytes and a NUL:
// a simple suffix of n bytes saves n, an extended one n - 1, and of the suffixes in the tables
// the longest remainder wins. The tables are filled greedily by the bytes each suffix saves on
// top of the suffixes already chosen, computed over the remainders the compressor will see.

struct SuffixChoice {
    std::vector<std::string> simple, extended;
    uint64_t saved = 0;
};

SuffixChoice chooseSuffixes(const std::vector<std::string>& words) {
    std::vector<std::string> remainders;
    remainders.reserve(words.size());
    std::string prevKey, prevTail;
    for (const std::string& w : words) {
        std::string key = w.substr(0, 3);
        std::string tail = w.size() > 3 ? w.substr(3) : std::string();
        if (key != prevKey) {
            prevTail.clear();
            prevKey = key;
        }
        size_t n = 0;
        while (n < tail.size() && n < prevTail.size() && tail[n] == prevTail[n]) ++n;
        remainders.push_back(tail.substr(n));
        prevTail = tail;
    }
    // Candidates: every ending of every remainder, up to the 8 bytes a table slot holds. A
    // line beginning with '#' would be read back as a comment, so no suffix begins with one.
    std::unordered_map<std::string, uint32_t> ids;
    std::vector<std::string> texts;
    std::vector<std::vector<uint32_t>> users;
    for (uint32_t r = 0; r < remainders.size(); ++r) {
        const std::string& rem = remainders[r];
        for (size_t len = 1; len <= 8 && len <= rem.size(); ++len) {
            std::string s = rem.substr(rem.size() - len);
            if (s[0] == '#') continue;
            auto [it, fresh] = ids.try_emplace(s, static_cast<uint32_t>(texts.size()));
            if (fresh) {
                texts.push_back(s);
                users.emplace_back();
            }
            users[it->second].push_back(r);
        }
    }
    std::vector<uint8_t> curLen(remainders.size(), 0), curVal(remainders.size(), 0);
    std::vector<bool> taken(texts.size(), false);
    SuffixChoice choice;

    auto gain = [&](uint32_t c, int cost) {
        uint64_t g = 0;
        const size_t len = texts[c].size();
        const int value = static_cast<int>(len) - (cost - 1);
        if (value <= 0) return g;
        for (uint32_t r : users[c])
            if (len > curLen[r] && value > curVal[r]) g += static_cast<uint64_t>(value - curVal[r]);
        return g;
    };
    auto fill = [&](std::vector<std::string>& table, size_t slots, int cost) {
        using Entry = std::pair<uint64_t, uint32_t>;
        std::priority_queue<Entry> heap;
        for (uint32_t c = 0; c < texts.size(); ++c)
            if (!taken[c] && users[c].size() > 1)
                if (uint64_t g = gain(c, cost)) heap.push({g, c});
        while (table.size() < slots && !heap.empty()) {
            auto [bound, c] = heap.top();
            heap.pop();
            uint64_t g = gain(c, cost);  // gains only fall as suffixes are chosen
            if (g == 0) continue;
            if (!heap.empty() && g < heap.top().first) {
                heap.push({g, c});
                continue;
            }
            taken[c] = true;
            table.push_back(texts[c]);
            choice.saved += g;
            const size_t len = texts[c].size();
            const int value = static_cast<int>(len) - (cost - 1);
            for (uint32_t r : users[c]) {
                if (len > curLen[r]) {
                    curLen[r] = static_cast<uint8_t>(len);
                    curVal[r] = static_cast<uint8_t>(std::max<int>(value, curVal[r]));
                }
            }
        }
    };
    fill(choice.simple, 30, 1);
    if (choice.simple.size() == 30) fill(choice.extended, 255, 2);
    return choice;
}

std::string suffixFile(const SuffixChoice& c) {
    std::string out = "# simple suffixes\r\n";
    for (const std::string& s : c.simple) out += s + "\r\n";
    if (!c.extended.empty()) {
        out += "# extended suffixes\r\n";
        for (const std::string& s : c.extended) out += s + "\r\n";
    }
    return out;
}

// Removes the files a compression leaves behind, however it ends.
struct Scratch {
    std::vector<std::string> paths;
    ~Scratch() {
        for (const std::string& p : paths) {
            std::error_code ec;
            fs::remove(p, ec);
        }
    }
};

// What orth compress was asked to do.
struct CompressJob {
    std::string output, suffixes = "auto", saveSuffixes, langText = "am";
    bool sorted = false, verbose = false, skipInvalid = false;
    bool outputNamed = false;  // else the default name, which is said once written
    Encoding encoding = Encoding::Utf8;
    std::vector<std::string> lists;
    int16_t language = ORTH_LANG_AMERICAN_ENGLISH;
};

// The words of the lists as the engine takes them.
struct WordLists {
    std::vector<ListFile> files;
    std::vector<std::string> words;  // unsorted: every word, with its origin
    std::vector<Origin> origins;
    std::vector<std::string> sortedInputs;  // --sorted: one engine input per list, line for line
    size_t leftOut = 0, invalid = 0, listBytes = 0;
};

// Parses the arguments; returns -1 to go on, else the exit status.
int parseCompressArguments(int argc, char** argv, CompressJob& job) {
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        if (arg == "-" || arg.empty() || arg[0] != '-') {
            job.lists.emplace_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kCompressHelp, stdout);
            return kClean;
        } else if (optionValue(argc, argv, i, "--output", value) || optionValue(argc, argv, i, "-o", value)) {
            if (value.empty()) return kError;
            job.output = value;
            job.outputNamed = true;
        } else if (optionValue(argc, argv, i, "--lang", value)) {
            if (value.empty()) return kError;
            job.langText = value;
        } else if (optionValue(argc, argv, i, "--suffixes", value)) {
            if (value.empty()) return kError;
            job.suffixes = value;
        } else if (optionValue(argc, argv, i, "--save-suffixes", value)) {
            if (value.empty()) return kError;
            job.saveSuffixes = value;
        } else if (optionValue(argc, argv, i, "--from", value)) {
            if (value.empty()) return kError;
            if (!parseEncoding(value, job.encoding)) {
                error("--from: unknown encoding '%s' (utf-8, latin1, cp1252 or auto)", value.c_str());
                return kError;
            }
        } else if (arg == "--sorted") {
            job.sorted = true;
        } else if (arg == "--skip-invalid") {
            job.skipInvalid = true;
        } else if (arg == "--verbose" || arg == "-v") {
            job.verbose = true;
        } else {
            error("compress: unknown option '%s' (see orth compress --help)", argv[i]);
            return kError;
        }
    }
    if (!parseLanguage(job.langText, job.language)) {
        error("--lang: expected two letters or a number, not '%s'", job.langText.c_str());
        return kError;
    }
    if (job.lists.empty()) {
        error("compress: name at least one word list (see orth compress --help)");
        return kError;
    }
    if (job.output.empty()) {
        // A dictionary by the default name is not written over unasked.
        job.output = "orth" + job.langText + "2.clx";
        std::error_code ec;
        if (fs::exists(job.output, ec)) {
            error("%s exists; name the dictionary to write with -o (or remove it first)", job.output.c_str());
            return kError;
        }
    }
    return -1;
}

// Reads and converts every list. Each engine input line remembers where it came from, so a
// refused word is reported at its own line.
bool readLists(const CompressJob& job, WordLists& in) {
    std::string w;
    for (uint32_t li = 0; li < job.lists.size(); ++li) {
        ListFile lf;
        lf.name = job.lists[li] == "-" ? "<stdin>" : job.lists[li];
        if (!readInput(job.lists[li], lf.data)) return false;
        in.listBytes += lf.data.size();
        Encoding listEncoding = job.encoding;
        if (job.encoding == Encoding::Auto) {
            std::string probe;
            listEncoding = toCp1252(lf.data, probe, nullptr) ? Encoding::Utf8 : Encoding::Latin1;
        }
        std::vector<std::string_view> lines = splitLines(lf.data);
        std::string engineInput;
        for (uint32_t n = 0; n < lines.size(); ++n) {
            bool held;
            if (!convertLine(lines[n], listEncoding, w, held)) {
                error("%s:%u: invalid UTF-8 (use --from latin1 or cp1252 for other encodings)", lf.name.c_str(), n + 1);
                return false;
            }
            if (!held) {
                ++in.leftOut;
                w.clear();  // an empty line: skipped by the compressor, yet counted
            } else if (job.skipInvalid && !w.empty() && w[0] != '#' && !compressible(w)) {
                ++in.invalid;
                w.clear();
            }
            if (job.sorted) {
                engineInput += w;
                engineInput += "\r\n";
            } else if (!w.empty() && w[0] != '#') {
                in.words.push_back(w);
                in.origins.push_back({li, n + 1});
            }
        }
        if (job.sorted) in.sortedInputs.push_back(std::move(engineInput));
        in.files.push_back(std::move(lf));
    }
    return true;
}

// Writes the engine's input files: the words sorted in byte order without repeats, or each
// sorted list as it stands. engineWords gets the words in the order the engine reads them.
bool writeEngineInputs(const CompressJob& job, WordLists& in, Scratch& scratch, std::vector<std::string>& inputs,
                       std::vector<std::string>& engineWords) {
    if (job.sorted) {
        for (size_t k = 0; k < in.sortedInputs.size(); ++k) {
            std::string path = job.output + "." + std::to_string(k + 1) + ".words.tmp";
            scratch.paths.push_back(path);
            if (!writeFile(path, in.sortedInputs[k])) return false;
            inputs.push_back(path);
            for (std::string_view line : splitLines(in.sortedInputs[k]))
                if (!line.empty() && line[0] != '#') engineWords.emplace_back(line);
        }
        return true;
    }
    std::vector<uint32_t> order(in.words.size());
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return in.words[a] < in.words[b]; });
    std::string bytes;
    std::vector<Origin> kept;
    for (uint32_t k : order) {
        if (!engineWords.empty() && engineWords.back() == in.words[k]) continue;
        engineWords.push_back(in.words[k]);
        kept.push_back(in.origins[k]);
        bytes += in.words[k];
        bytes += "\r\n";
    }
    in.origins = std::move(kept);
    std::string path = job.output + ".words.tmp";
    scratch.paths.push_back(path);
    if (!writeFile(path, bytes)) return false;
    inputs.push_back(path);
    return true;
}

// The suffix table the engine gets: chosen from the words, read from a file, or none (an empty
// path).
bool prepareSuffixes(const CompressJob& job, const std::vector<std::string>& engineWords, Scratch& scratch,
                     std::string& suffixPath, SuffixChoice& chosen) {
    if (job.suffixes == "none") return true;
    suffixPath = job.output + ".suffixes.tmp";
    scratch.paths.push_back(suffixPath);
    if (job.suffixes == "auto") {
        chosen = chooseSuffixes(engineWords);
        if (!writeFile(suffixPath, suffixFile(chosen))) return false;
        return job.saveSuffixes.empty() || writeFile(job.saveSuffixes, toUtf8(suffixFile(chosen)));
    }
    std::string data;
    if (!readInput(job.suffixes, data)) return false;
    std::string bytes, line;
    std::vector<std::string_view> lines = splitLines(data);
    for (size_t n = 0; n < lines.size(); ++n) {
        bool held;
        if (!convertLine(lines[n], job.encoding == Encoding::Auto ? Encoding::Utf8 : job.encoding, line, held) ||
            !held) {
            error("%s:%zu: not a suffix the engine can hold", job.suffixes.c_str(), n + 1);
            return false;
        }
        bytes += line + "\r\n";
    }
    return writeFile(suffixPath, bytes);
}

// Says where the line the engine refused came from, and what it holds.
void reportRefused(const CompressJob& job, const WordLists& in, const std::vector<std::string>& engineWords,
                   size_t input, int32_t lineNumber, int16_t r) {
    std::string where = job.output, word;
    if (lineNumber > 0) {
        if (job.sorted) {
            where = in.files[input].name + ":" + std::to_string(lineNumber);
            std::vector<std::string_view> lines = splitLines(in.sortedInputs[input]);
            if (static_cast<size_t>(lineNumber) <= lines.size()) word = std::string(lines[lineNumber - 1]);
        } else if (static_cast<size_t>(lineNumber) <= in.origins.size()) {
            const Origin& o = in.origins[static_cast<size_t>(lineNumber) - 1];
            where = in.files[o.list].name + ":" + std::to_string(o.line);
            word = engineWords[static_cast<size_t>(lineNumber) - 1];
        }
    }
    const std::string shown = toUtf8(word);
    if (r == ORTH_INVALID_WORD_ERR) {
        error("%s: invalid word '%s': %s", where.c_str(), shown.c_str(),
              word.size() > 63 ? "longer than 63 bytes" : "it holds a character no word may have");
    } else if (r == ORTH_OUT_OF_SEQUENCE_ERR) {
        error("%s: word '%s' out of sequence: %s", where.c_str(), shown.c_str(),
              job.sorted ? "the list is not in byte order without repeats, or words sharing their first three "
                           "bytes are in more than one list (leave out --sorted to have it sorted)"
                         : "words sharing their first three bytes must be in one list");
    } else {
        error("%s: %s", where.c_str(), describe(r));
    }
}

// Runs the engine's compressor over the inputs into `partial`; false (with a message) on failure.
bool compressInto(const CompressJob& job, const WordLists& in, const std::vector<std::string>& inputs,
                  const std::vector<std::string>& engineWords, const std::string& suffixPath,
                  const std::string& partial) {
    Session session;
    if (!session.ok()) return false;
    int32_t suffixLines = 0;
    int16_t r = ORTH_CompressLexInit(session.id(), partial.c_str(), suffixPath.empty() ? nullptr : suffixPath.c_str(),
                                     job.language, &suffixLines);
    if (r < 0) {
        ORTH_CompressLexAbort(session.id());
        error("%s: cannot start the compression: %s", job.output.c_str(), describe(r));
        return false;
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
        int32_t lineNumber = 0;
        r = ORTH_CompressLexFile(session.id(), inputs[k].c_str(), &lineNumber);
        if (r >= 0) continue;
        ORTH_CompressLexAbort(session.id());
        reportRefused(job, in, engineWords, k, lineNumber, r);
        return false;
    }
    r = ORTH_CompressLexEnd(session.id());
    if (r < 0) {
        error("%s: cannot finish the dictionary: %s", job.output.c_str(), describe(r));
        return false;
    }
    return true;
}

void printSummary(const CompressJob& job, const WordLists& in, size_t words, const SuffixChoice& chosen) {
    if (in.leftOut)
        std::fprintf(stderr, "orth: %zu word%s left out: not in Windows-1252\n", in.leftOut,
                     in.leftOut == 1 ? "" : "s");
    if (in.invalid)
        std::fprintf(stderr, "orth: %zu word%s left out: not a word a compressed dictionary can hold\n", in.invalid,
                     in.invalid == 1 ? "" : "s");
    if (!job.verbose) return;
    std::error_code ec;
    uintmax_t size = fs::file_size(job.output, ec);
    std::printf(
        "%s: %zu words, %ju bytes from %zu bytes of lists (%.1f%%); %zu simple and %zu extended "
        "suffixes",
        job.output.c_str(), words, size, in.listBytes,
        in.listBytes ? 100.0 * static_cast<double>(size) / static_cast<double>(in.listBytes) : 0.0,
        chosen.simple.size(), chosen.extended.size());
    if (job.suffixes == "auto") std::printf(", which save %ju bytes", static_cast<uintmax_t>(chosen.saved));
    std::printf("\n");
}

}  // namespace

int runCompress(int argc, char** argv) {
    CompressJob job;
    if (int done = parseCompressArguments(argc, argv, job); done >= 0) return done;
    WordLists in;
    if (!readLists(job, in)) return kError;
    Scratch scratch;
    std::vector<std::string> inputs, engineWords;
    if (!writeEngineInputs(job, in, scratch, inputs, engineWords)) return kError;
    // A compressed lexicon without a word would not open again: say so now.
    if (engineWords.empty()) {
        error("compress: the lists hold no word to compress");
        return kError;
    }
    std::string suffixPath;
    SuffixChoice chosen;
    if (!prepareSuffixes(job, engineWords, scratch, suffixPath, chosen)) return kError;
    // The engine writes beside the output and the result takes its place only when complete,
    // so a failed run never leaves a broken dictionary under the requested name.
    const std::string partial = job.output + ".partial";
    scratch.paths.push_back(partial);
    if (!compressInto(job, in, inputs, engineWords, suffixPath, partial)) return kError;
    std::error_code ec;
    fs::rename(partial, job.output, ec);
    if (ec) {
        error("%s: cannot write: %s", job.output.c_str(), ec.message().c_str());
        return kError;
    }
    printSummary(job, in, engineWords.size(), chosen);
    if (!job.outputNamed) std::fprintf(stderr, "orth: wrote %s\n", job.output.c_str());
    return kClean;
}

}  // namespace cli
