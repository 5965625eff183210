// A long English text for the benchmarks that check one.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// The fortune files where the machine has them (ASCII text), else a text made of a generated
// vocabulary with word lengths and frequencies of the usual shape.
inline std::string englishText(size_t bytes) {
    std::string text;
    const std::filesystem::path folder = "/usr/share/games/fortunes";
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && !entry.path().has_extension()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.size() >= bytes) break;
    }
    if (text.size() < bytes / 4) {
        std::mt19937 random(1);
        std::vector<std::string> vocabulary;
        for (int i = 0; i < 20000; ++i) {
            std::string w;
            for (int n = 2 + static_cast<int>(random() % 9); n > 0; --n) w += static_cast<char>('a' + random() % 26);
            vocabulary.push_back(w);
        }
        text.clear();
        while (text.size() < bytes) {
            // a rough Zipf law: small indexes far more often than large ones
            double u = std::uniform_real_distribution<>(0.0, 1.0)(random);
            size_t index = static_cast<size_t>(std::pow(static_cast<double>(vocabulary.size()), u)) - 1;
            text += vocabulary[index];
            text += random() % 12 == 0 ? ". " : " ";
        }
    }
    text.resize(std::min(text.size(), bytes));
    // Bytes above ASCII and control bytes become blanks: the engine works on 1252 text.
    for (char& c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != '\n')) c = ' ';
    return text;
}

}  // namespace
