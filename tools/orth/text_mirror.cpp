/*
 * Keeps a file's bytes and a table of character offsets in step while the text is edited. The
 * table has one entry per character plus one for the end, so neighbouring entries give a
 * character's byte length. load() builds both and fills the working text; after that replace() and
 * undo() go through splice(), which changes bytes and table together. replace() stores the bytes
 * it took out in the history, and undo() puts the newest entry back. Neither touches the working
 * text, so the caller has to make the same change there.
 */
#include "text_mirror.h"

#include "cli.h"

namespace cli {

void TextMirror::load(std::string bytes, std::string& working, bool legacy) {
    bytes_ = std::move(bytes);
    history_.clear();
    offsets_.clear();
    offsets_.reserve(bytes_.size() + 1);
    working.clear();
    working.reserve(bytes_.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes_.data());
    const size_t n = bytes_.size();
    bool multiByte = false, invalid = false;
    for (size_t i = 0; i < n;) {
        offsets_.push_back(static_cast<uint32_t>(i));
        if (s[i] < 0x80 || legacy) {
            working.push_back(static_cast<char>(s[i]));
            ++i;
            continue;
        }
        // What is UTF-8 is the library's rule: a sequence is one character when it converts to one.
        char converted[8];
        if (const size_t length = utf8CharLength(bytes_.data() + i, n - i)) {
            ORTH_FromUtf8(bytes_.data() + i, static_cast<int32_t>(length), converted, sizeof converted, 0, nullptr,
                          nullptr);
            // The sequence is one character in the code page, so the first converted byte is all
            // of it: C3 A9 becomes the single byte E9, and the next offset lies 2 further on.
            working.push_back(converted[0]);
            multiByte = true;
            i += length;
        } else {
            working.push_back(static_cast<char>(s[i]));  // a legacy byte is its own character
            invalid = true;
            ++i;
        }
    }
    offsets_.push_back(static_cast<uint32_t>(n));
    // Plain ASCII sets neither flag and counts as UTF-8. One multi-byte character is enough for
    // UTF-8 even when stray bytes occur as well.
    utf8_ = !legacy && (multiByte || !invalid);
}

void TextMirror::splice(size_t at, size_t removed, std::string_view newBytes, const std::vector<uint32_t>& lengths,
                        std::string* oldBytes, std::vector<uint32_t>* oldLengths) {
    // Example: "aéb" in UTF-8 has offsets 0, 1, 3, 4. Replacing character 1 by "xyz" gives b0 = 1
    // and b1 = 3; the entry 3 goes out, 2, 3, 4 come in, and the end moves by 3 - 2 = 1, which
    // leaves 0, 1, 2, 3, 4, 5.
    const size_t b0 = offsets_[at], b1 = offsets_[at + removed];
    // The old bytes and lengths must be copied out before the bytes and the table change below.
    if (oldBytes) *oldBytes = bytes_.substr(b0, b1 - b0);
    if (oldLengths) {
        oldLengths->clear();
        for (size_t k = at; k < at + removed; ++k) oldLengths->push_back(offsets_[k + 1] - offsets_[k]);
    }
    bytes_.replace(b0, b1 - b0, newBytes);
    std::vector<uint32_t> inner;
    uint32_t pos = static_cast<uint32_t>(b0);
    for (uint32_t l : lengths) inner.push_back(pos += l);
    offsets_.erase(offsets_.begin() + static_cast<ptrdiff_t>(at + 1),
                   offsets_.begin() + static_cast<ptrdiff_t>(at + 1 + removed));
    offsets_.insert(offsets_.begin() + static_cast<ptrdiff_t>(at + 1), inner.begin(), inner.end());
    // Signed, because the text may shrink and the later offsets then move down.
    const int64_t delta = static_cast<int64_t>(newBytes.size()) - static_cast<int64_t>(b1 - b0);
    for (size_t k = at + 1 + inner.size(); k < offsets_.size(); ++k)
        offsets_[k] = static_cast<uint32_t>(static_cast<int64_t>(offsets_[k]) + delta);
}

bool TextMirror::replace(size_t at, size_t removed, std::string_view inserted) {
    // Comparing with the difference avoids at + removed, which could wrap; the first test keeps
    // the difference itself from wrapping.
    if (at > characters() || removed > characters() - at) return false;
    std::string newBytes;
    std::vector<uint32_t> lengths;
    for (char c : inserted) {
        size_t before = newBytes.size();
        if (utf8_) {
            char utf8[8];
            int32_t w = ORTH_ToUtf8(&c, 1, utf8, sizeof utf8);
            // Nothing has been changed yet at this point, so a failed conversion leaves bytes,
            // table and history as they were.
            if (w <= 0) return false;
            newBytes.append(utf8, static_cast<size_t>(w));
        } else {
            newBytes.push_back(c);
        }
        lengths.push_back(static_cast<uint32_t>(newBytes.size() - before));
    }
    Change change{at, inserted.size(), {}, {}};
    splice(at, removed, newBytes, lengths, &change.old, &change.oldLengths);
    history_.push_back(std::move(change));
    return true;
}

bool TextMirror::undo() {
    if (history_.empty()) return false;
    Change change = std::move(history_.back());
    history_.pop_back();
    // The roles are swapped: the inserted characters go out and the saved bytes come back with
    // their own lengths, so even a byte that was not UTF-8 returns unchanged. A change's position
    // holds for the text just after that change, hence newest first.
    splice(change.at, change.inserted, change.old, change.oldLengths, nullptr, nullptr);
    return true;
}

}  // namespace cli
