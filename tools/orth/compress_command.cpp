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

enum class Encoding { Utf8, Latin1, Cp1252, Auto };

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
// punctuation or the space: control characters and the bytes 0x80-0x91 and 0x9D-0xA0 (the
// euro sign, the Windows-only capitals and the no-break space among them) have no class.
bool compressible(const std::string& w) {
    if (w.size() > 63) return false;
    for (unsigned char c : w)
        if (c < 0x20 || (c >= 0x80 && c <= 0x91) || (c >= 0x9D && c <= 0xA0)) return false;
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

}  // namespace

int runCompress(int argc, char** argv) {
    std::string output, suffixes = "auto", saveSuffixes, langText = "am";
    bool sorted = false, verbose = false, skipInvalid = false;
    Encoding encoding = Encoding::Utf8;
    std::vector<std::string> lists;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string value;
        if (arg == "-" || arg.empty() || arg[0] != '-') {
            lists.emplace_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kCompressHelp, stdout);
            return kClean;
        } else if (optionValue(argc, argv, i, "--output", value) || optionValue(argc, argv, i, "-o", value)) {
            if (value.empty()) return kError;
            output = value;
        } else if (optionValue(argc, argv, i, "--lang", value)) {
            if (value.empty()) return kError;
            langText = value;
        } else if (optionValue(argc, argv, i, "--suffixes", value)) {
            if (value.empty()) return kError;
            suffixes = value;
        } else if (optionValue(argc, argv, i, "--save-suffixes", value)) {
            if (value.empty()) return kError;
            saveSuffixes = value;
        } else if (optionValue(argc, argv, i, "--from", value)) {
            if (value.empty()) return kError;
            if (value == "utf-8" || value == "utf8") {
                encoding = Encoding::Utf8;
            } else if (value == "latin1" || value == "iso-8859-1") {
                encoding = Encoding::Latin1;
            } else if (value == "cp1252" || value == "windows-1252") {
                encoding = Encoding::Cp1252;
            } else if (value == "auto") {
                encoding = Encoding::Auto;
            } else {
                error("--from: unknown encoding '%s' (utf-8, latin1, cp1252 or auto)", value.c_str());
                return kError;
            }
        } else if (arg == "--sorted") {
            sorted = true;
        } else if (arg == "--skip-invalid") {
            skipInvalid = true;
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else {
            error("compress: unknown option '%s' (see orth compress --help)", argv[i]);
            return kError;
        }
    }
    int16_t language;
    if (!parseLanguage(langText, language)) {
        error("--lang: expected two letters or a number, not '%s'", langText.c_str());
        return kError;
    }
    if (lists.empty()) {
        error("compress: name at least one word list (see orth compress --help)");
        return kError;
    }
    if (output.empty()) output = "orth" + langText + "2.clx";

    // Read and convert every list. Each engine input line remembers where it came from, so a
    // refused word is reported at its own line.
    std::vector<ListFile> files;
    std::vector<std::string> words;
    std::vector<Origin> origins;
    std::vector<std::string> sortedInputs;  // --sorted: one engine input per list, line for line
    size_t leftOut = 0, invalid = 0, listBytes = 0;
    std::string w;
    for (uint32_t li = 0; li < lists.size(); ++li) {
        ListFile lf;
        lf.name = lists[li] == "-" ? "<stdin>" : lists[li];
        if (!readInput(lists[li], lf.data)) return kError;
        listBytes += lf.data.size();
        Encoding listEncoding = encoding;
        if (encoding == Encoding::Auto) {
            std::string probe;
            listEncoding = toCp1252(lf.data, probe, nullptr) ? Encoding::Utf8 : Encoding::Latin1;
        }
        std::vector<std::string_view> lines = splitLines(lf.data);
        std::string engineInput;
        for (uint32_t n = 0; n < lines.size(); ++n) {
            bool held;
            if (!convertLine(lines[n], listEncoding, w, held)) {
                error("%s:%u: invalid UTF-8 (use --from latin1 or cp1252 for other encodings)", lf.name.c_str(), n + 1);
                return kError;
            }
            if (!held) {
                ++leftOut;
                w.clear();  // an empty line: skipped by the compressor, yet counted
            } else if (skipInvalid && !w.empty() && w[0] != '#' && !compressible(w)) {
                ++invalid;
                w.clear();
            }
            if (sorted) {
                engineInput += w;
                engineInput += "\r\n";
            } else if (!w.empty() && w[0] != '#') {
                words.push_back(w);
                origins.push_back({li, n + 1});
            }
        }
        if (sorted) sortedInputs.push_back(std::move(engineInput));
        files.push_back(std::move(lf));
    }

    Scratch scratch;
    std::vector<std::string> inputs;  // engine input files
    std::vector<std::string> engineWords;
    if (!sorted) {
        std::vector<uint32_t> order(words.size());
        for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return words[a] < words[b]; });
        std::string bytes;
        std::vector<Origin> kept;
        for (uint32_t k : order) {
            if (!engineWords.empty() && engineWords.back() == words[k]) continue;
            engineWords.push_back(words[k]);
            kept.push_back(origins[k]);
            bytes += words[k];
            bytes += "\r\n";
        }
        origins = std::move(kept);
        std::string path = output + ".words.tmp";
        scratch.paths.push_back(path);
        if (!writeFile(path, bytes)) return kError;
        inputs.push_back(path);
    } else {
        for (size_t k = 0; k < sortedInputs.size(); ++k) {
            std::string path = output + "." + std::to_string(k + 1) + ".words.tmp";
            scratch.paths.push_back(path);
            if (!writeFile(path, sortedInputs[k])) return kError;
            inputs.push_back(path);
            for (std::string_view line : splitLines(sortedInputs[k]))
                if (!line.empty() && line[0] != '#') engineWords.emplace_back(line);
        }
    }

    // A compressed lexicon without a word would not open again: say so now.
    if (engineWords.empty()) {
        error("compress: the lists hold no word to compress");
        return kError;
    }
    std::string suffixPath;
    SuffixChoice chosen;
    if (suffixes == "auto") {
        chosen = chooseSuffixes(engineWords);
        suffixPath = output + ".suffixes.tmp";
        scratch.paths.push_back(suffixPath);
        if (!writeFile(suffixPath, suffixFile(chosen))) return kError;
        if (!saveSuffixes.empty() && !writeFile(saveSuffixes, toUtf8(suffixFile(chosen)))) return kError;
    } else if (suffixes != "none") {
        std::string data;
        if (!readInput(suffixes, data)) return kError;
        std::string bytes, line;
        std::vector<std::string_view> lines = splitLines(data);
        for (size_t n = 0; n < lines.size(); ++n) {
            bool held;
            if (!convertLine(lines[n], encoding == Encoding::Auto ? Encoding::Utf8 : encoding, line, held) || !held) {
                error("%s:%zu: not a suffix the engine can hold", suffixes.c_str(), n + 1);
                return kError;
            }
            bytes += line + "\r\n";
        }
        suffixPath = output + ".suffixes.tmp";
        scratch.paths.push_back(suffixPath);
        if (!writeFile(suffixPath, bytes)) return kError;
    }

    // The engine writes beside the output and the result takes its place only when complete,
    // so a failed run never leaves a broken dictionary under the requested name.
    const std::string partial = output + ".partial";
    scratch.paths.push_back(partial);
    Session session;
    if (!session.ok()) return kError;
    int32_t suffixLines = 0;
    int16_t r = ORTH_CompressLexInit(session.id(), partial.c_str(), suffixPath.empty() ? nullptr : suffixPath.c_str(),
                                     language, &suffixLines);
    if (r < 0) {
        ORTH_CompressLexAbort(session.id());
        error("%s: cannot start the compression: %s", output.c_str(), describe(r));
        return kError;
    }
    for (size_t k = 0; k < inputs.size(); ++k) {
        int32_t lineNumber = 0;
        r = ORTH_CompressLexFile(session.id(), inputs[k].c_str(), &lineNumber);
        if (r >= 0) continue;
        ORTH_CompressLexAbort(session.id());
        // Where the refused line came from, and what it holds.
        std::string where = output, word;
        if (lineNumber > 0) {
            if (sorted) {
                where = files[k].name + ":" + std::to_string(lineNumber);
                std::vector<std::string_view> lines = splitLines(sortedInputs[k]);
                if (static_cast<size_t>(lineNumber) <= lines.size()) word = std::string(lines[lineNumber - 1]);
            } else if (static_cast<size_t>(lineNumber) <= origins.size()) {
                const Origin& o = origins[static_cast<size_t>(lineNumber) - 1];
                where = files[o.list].name + ":" + std::to_string(o.line);
                word = engineWords[static_cast<size_t>(lineNumber) - 1];
            }
        }
        const std::string shown = toUtf8(word);
        if (r == ORTH_INVALID_WORD_ERR) {
            error("%s: invalid word '%s': %s", where.c_str(), shown.c_str(),
                  word.size() > 63 ? "longer than 63 bytes" : "it holds a character no word may have");
        } else if (r == ORTH_OUT_OF_SEQUENCE_ERR) {
            error("%s: word '%s' out of sequence: %s", where.c_str(), shown.c_str(),
                  sorted ? "the list is not in byte order without repeats, or words sharing their first three "
                           "bytes are in more than one list (leave out --sorted to have it sorted)"
                         : "words sharing their first three bytes must be in one list");
        } else {
            error("%s: %s", where.c_str(), describe(r));
        }
        return kError;
    }
    r = ORTH_CompressLexEnd(session.id());
    if (r < 0) {
        error("%s: cannot finish the dictionary: %s", output.c_str(), describe(r));
        return kError;
    }
    std::error_code ec;
    fs::rename(partial, output, ec);
    if (ec) {
        error("%s: cannot write: %s", output.c_str(), ec.message().c_str());
        return kError;
    }
    if (leftOut)
        std::fprintf(stderr, "orth: %zu word%s left out: not in Windows-1252\n", leftOut, leftOut == 1 ? "" : "s");
    if (invalid)
        std::fprintf(stderr, "orth: %zu word%s left out: not a word a compressed dictionary can hold\n", invalid,
                     invalid == 1 ? "" : "s");
    if (verbose) {
        uintmax_t size = fs::file_size(output, ec);
        std::printf(
            "%s: %zu words, %ju bytes from %zu bytes of lists (%.1f%%); %zu simple and %zu extended "
            "suffixes",
            output.c_str(), engineWords.size(), size, listBytes,
            listBytes ? 100.0 * static_cast<double>(size) / static_cast<double>(listBytes) : 0.0, chosen.simple.size(),
            chosen.extended.size());
        if (suffixes == "auto") std::printf(", which save %ju bytes", static_cast<uintmax_t>(chosen.saved));
        std::printf("\n");
    }
    return kClean;
}

}  // namespace cli
