// Drives enchant_orth.so through the provider interface exactly as the broker does, but with
// the inputs the broker never filters on every path: words that are not NUL-terminated and end
// at an unreadable page, invalid UTF-8, NULs, empty and very long words, and many dictionaries
// used from many threads at once.
//   provider_abi_test MODULE
// The dictionaries come from ORTH_DICT_PATH; $HOME/.orth.tlx, when the caller made one, holds
// "teh" with an automatic change to "the".
#include <dlfcn.h>
#include <enchant-provider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int passed = 0, failed = 0;

void expect(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// A word placed at the very end of a readable page, followed by a page that faults when read:
// a provider that reads one byte past the length it was given crashes here.
class Fence {
public:
    Fence() {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        size_ = page_ * 64;
        base_ = static_cast<char*>(
            mmap(nullptr, size_ + page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (base_ != MAP_FAILED) mprotect(base_ + size_, page_, PROT_NONE);
    }
    ~Fence() {
        if (base_ != MAP_FAILED) munmap(base_, size_ + page_);
    }
    const char* place(const std::string& word) {
        if (word.size() > size_) return nullptr;
        char* at = base_ + size_ - word.size();
        std::memcpy(at, word.data(), word.size());
        return at;
    }

private:
    size_t page_ = 0, size_ = 0;
    char* base_ = static_cast<char*>(MAP_FAILED);
};

std::vector<std::string> suggestions(EnchantDict* d, const char* word, size_t length) {
    size_t n = 99;
    char** list = d->suggest(d, word, length, &n);
    std::vector<std::string> out;
    for (size_t i = 0; list && i < n; ++i) out.emplace_back(list[i]);
    if (!list && n != 0) out.emplace_back("<count without a list>");
    if (list && list[n] != nullptr) out.emplace_back("<list not ended after count>");
    g_strfreev(list);  // the broker frees them so
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& word) {
    for (const std::string& s : list)
        if (s == word) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: provider_abi_test MODULE\n");
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::printf("FAILED: dlopen: %s\nenchant_abi: 0 passed, 1 failed\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<EnchantProvider* (*)()>(dlsym(module, "init_enchant_provider"));
    auto configure =
        reinterpret_cast<void (*)(EnchantProvider*, const char*)>(dlsym(module, "configure_enchant_provider"));
    expect(init && configure, "the module exports init_enchant_provider and configure_enchant_provider");
    if (!init || !configure) return 1;
    EnchantProvider* p = init();
    expect(p && p->identify && p->describe && p->request_dict && p->dispose_dict && p->dispose && p->list_dicts,
           "init gives a provider with every method the broker requires");
    if (!p) return 1;
    std::string dir = argv[1];
    dir = dir.substr(0, dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
    configure(p, dir.c_str());
    expect(std::strcmp(p->identify(p), "orth") == 0, "identify is orth");
    expect(g_utf8_validate(p->describe(p), -1, nullptr) && std::strlen(p->describe(p)) > 0, "describe is UTF-8");

    size_t n = 0;
    char** tags = p->list_dicts(p, &n);
    std::vector<std::string> listed;
    for (size_t i = 0; tags && i < n; ++i) listed.emplace_back(tags[i]);
    g_strfreev(tags);
    // Every build makes American English; the others where it builds them all.
    const std::string dictDir = std::getenv("ORTH_DICT_PATH") ? std::getenv("ORTH_DICT_PATH") : "";
    for (auto [tag, file] : {std::pair{"en_US", "ortham2.clx"},
                             {"en", "ortham2.clx"},
                             {"en_GB", "orthbr2.clx"},
                             {"fr_FR", "orthfr2.clx"},
                             {"de_DE", "orthge2.clx"}})
        if (access((dictDir + "/" + file).c_str(), R_OK) == 0)
            expect(contains(listed, tag), std::string("list_dicts lists ") + tag);
    for (const std::string& tag : listed)
        expect(p->dictionary_exists(p, tag.c_str()) == 1, "dictionary_exists for listed " + tag);
    for (const char* tag : {"xx_YY", "", "en_US_extra", "am"}) {
        expect(p->dictionary_exists(p, tag) == 0, std::string("no dictionary for '") + tag + "'");
        expect(p->request_dict(p, tag) == nullptr, std::string("request_dict refuses '") + tag + "'");
    }

    EnchantDict* en = p->request_dict(p, "en_US");
    expect(en && en->check && en->suggest && en->add_to_session, "request_dict en_US");
    if (!en) return 1;

    // Words as the broker passes them: a length, no NUL, the end of the word at a fault.
    Fence fence;
    struct Case {
        std::string word;
        int result;  // 0 correct, 1 misspelled
    };
    const std::string longest(63, 'a');
    const std::vector<Case> cases = {
        {"receive", 0},
        {"recieve", 1},
        {"Receive", 0},
        {"caf\xC3\xA9", 0},                         // café, composed
        {"cafe\xCC\x81", 0},                        // café, decomposed: composed before the look-up
        {"don\xE2\x80\x99t", 0},                    // typographic apostrophe
        {"don't", 0},                               //
        {"", 0},                                    // nothing to judge
        {"\xFF", 1},                                // invalid UTF-8
        {"rec\xC3", 1},                             // a sequence cut short by the length
        {"\xC0\xAF", 1},                            // over-long form
        {"ab\xED\xA0\x80", 1},                      // a surrogate
        {std::string("re\0ceive", 8), 1},           // a NUL within the length
        {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", 1},  // letters the code page lacks
        {"\xE6\x97\xA5\xE6\x9C\xAC", 1},            //
        {longest, 1},                               // the longest word the engine holds
        {longest + "a", 1},                         // one more: no engine word
        {std::string(100000, 'a'), 1},              //
        {std::string(5000, 'e') + "\xCC\x81", 1},   // long, with a combining mark
    };
    for (const Case& c : cases) {
        const char* at = fence.place(c.word);
        const std::string shown = c.word.size() > 20 ? c.word.substr(0, 20) + "..." : c.word;
        expect(en->check(en, at, c.word.size()) == c.result, "check '" + shown + "'");
        const std::vector<std::string> s = suggestions(en, at, c.word.size());
        for (const std::string& w : s) expect(g_utf8_validate(w.c_str(), -1, nullptr), "suggestion is UTF-8: " + w);
        if (c.result == 1 && c.word.size() > 63) expect(s.empty(), "no suggestions for '" + shown + "'");
    }
    // Only part of a longer buffer is the word.
    expect(en->check(en, "receivex", 7) == 0, "check takes the given length, not the NUL");
    expect(suggestions(en, "recievexyz", 7).at(0) == "receive", "suggest takes the given length");
    const std::string typed = "don\xE2\x80\x99tt";  // don’tt
    expect(suggestions(en, typed.data(), typed.size()).at(0) == "don\xE2\x80\x99t",
           "suggestions keep the typographic apostrophe typed");

    // The user's orth dictionary is consulted, and its automatic change leads the suggestions.
    if (const char* home = std::getenv("HOME"); home && access((std::string(home) + "/.orth.tlx").c_str(), R_OK) == 0) {
        expect(en->check(en, "teh", 3) == 1, "a word with an automatic change is reported");
        const std::vector<std::string> s = suggestions(en, "teh", 3);
        expect(!s.empty() && s[0] == "the", "the automatic change comes first");
    }

    // Session words belong to one dictionary.
    EnchantDict* other = p->request_dict(p, "en_US");
    expect(other && other != en, "a second en_US dictionary");
    expect(en->check(en, "orthword", 8) == 1, "an unknown word");
    en->add_to_session(en, "orthwordx", 8);
    expect(en->check(en, "orthword", 8) == 0, "add_to_session: known to its dictionary");
    expect(other && other->check(other, "orthword", 8) == 1, "add_to_session: not to another dictionary");
    expect(contains(suggestions(en, "orthwrd", 7), "orthword"), "a session word is suggested");
    for (const std::string& bad : {std::string("\xFF\xFE"), std::string(), std::string(300, 'z')})
        en->add_to_session(en, bad.data(), bad.size());
    expect(en->check(en, "receive", 7) == 0, "words the engine cannot hold leave the session intact");
    if (other) p->dispose_dict(p, other);

    // Many dictionaries at once, one per thread, and one dictionary shared by two threads: every
    // answer matches the one a lone thread got.
    std::vector<std::pair<std::string, std::string>> work = {{"en_US", "colour"},
                                                             {"en_GB", "colour"},
                                                             {"fr_FR", "\xC3\xA9t\xC3\xA9"},
                                                             {"de_DE",
                                                              "Stra\xC3\x9F"
                                                              "e"},
                                                             {"es_ES", "ni\xC3\xB1o"},
                                                             {"it_IT", "perch\xC3\xA9"},
                                                             {"en_US", "recieve"},
                                                             {"fr_FR", "bonjuor"}};
    std::vector<EnchantDict*> dicts;
    std::vector<int> expected;
    std::vector<std::string> firstSuggestion;
    std::erase_if(work, [&](const auto& row) { return !contains(listed, row.first); });
    for (auto& [tag, word] : work) {
        EnchantDict* d = p->request_dict(p, tag.c_str());
        expect(d != nullptr, "request_dict " + tag);
        if (!d) return 1;
        dicts.push_back(d);
        expected.push_back(d->check(d, word.data(), word.size()));
        std::vector<std::string> s = suggestions(d, word.data(), word.size());
        firstSuggestion.push_back(s.empty() ? std::string() : s[0]);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < work.size() + 2; ++t) {
        const size_t i = t % work.size();  // the last two share a dictionary with the first two
        // One of the two threads of a shared dictionary adds session words as the other checks.
        const bool adds = t >= work.size();
        threads.emplace_back([&, i, adds, t] {
            const std::string& word = work[i].second;
            for (int k = 0; k < 200; ++k) {
                if (adds) {
                    const std::string added = "zqx" + std::to_string(t) + "w" + std::to_string(k);
                    dicts[i]->add_to_session(dicts[i], added.data(), added.size());
                    if (dicts[i]->check(dicts[i], added.data(), added.size()) != 0) ++wrong;
                }
                if (dicts[i]->check(dicts[i], word.data(), word.size()) != expected[i]) ++wrong;
                if (k % 20 == 0) {
                    std::vector<std::string> s = suggestions(dicts[i], word.data(), word.size());
                    if ((s.empty() ? std::string() : s[0]) != firstSuggestion[i]) ++wrong;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    expect(wrong == 0, "threads get the answers a lone thread got (" + std::to_string(wrong.load()) + " differ)");
    for (EnchantDict* d : dicts) p->dispose_dict(p, d);
    p->dispose_dict(p, en);
    p->dispose(p);

    std::printf("enchant_abi: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
