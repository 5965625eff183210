// How close a stored word is to a misspelled word: letter-by-letter similarity, the
// sound-alike filter on top of it, and the one-wildcard pattern match of the edit stage.
#pragma once

#include <cstdint>

namespace orth {

struct SuggestionList;
struct WordNode;

// (misspelled word, candidate) -> score; 100 is as close as the word itself.
using ScoreFunction = int16_t (*)(const char* word, const char* candidate);

// Similarity of two different base letters 'A'..'Z': row from the misspelled word, column
// from the candidate. Not symmetric.
int8_t letterSimilarity(unsigned char wordBase, unsigned char candidateBase);

int16_t typographicalScore(const char* word, const char* candidate);
int16_t phoneticScore(const char* word, const char* candidate);

// 100 when word has the pattern's length and agrees with it wherever the pattern has no '?'.
int16_t matchPattern(const char* pattern, const char* word);
int16_t matchPatternIgnoreCase(const char* pattern, const char* word);

// Where a letter-by-letter comparison of two words stands, in one number so that a step is one
// addition: the running total of the score in bits 0..15, the positions counted in 16..31, and
// the offsets into the misspelled word and the candidate in 32..47 and 48..63. No field comes
// near 2^15 for words of 63 bytes or fewer (no position is worth more than 185).
using ScoreState = uint64_t;

// typographicalScore of one short word against many candidates of three bytes (the segment keys).
// While no key byte has the base letter of the word's character at a neighbouring offset, no swap
// or skip can happen, and the score is a sum of three table entries, one for each key byte.
// Invariant: operator() equals typographicalScore(word, key) for every key. Enforced by
// KeyScorer.GivesTheTypographicalScoreOfEveryKey.
class KeyScorer {
public:
    // threshold: the score that reaches() asks about.
    explicit KeyScorer(const char* word, int threshold = 0);
    int16_t operator()(const char* key) const;
    // Whether the key packed as the index packs it scores threshold or more.
    bool reaches(uint32_t packed) const {
        const uint32_t sum = entries(packed);
        if (sum >= kShares) return comparedReaches(packed);
        // A sum of 0 scores 0; any other scores (sum + rest50_) / positions, rounded down.
        return sum ? static_cast<int32_t>(sum + rest50_) >= needed_ : threshold_ <= 0;
    }
    // Whether no key of three bytes that begins with the two of `pair` (bits 8..15, 0..7) and
    // ends in a plain ASCII byte without the base letter of the word's second character
    // reaches the threshold, told from the two alone (false when a key byte there has a
    // neighbour's base letter). A third byte with that letter can make the comparison skip a
    // byte of the key, and one above 0x7F be worth more than any plain one: keys with one are
    // not judged this way.
    bool reachesNone(uint32_t pair) const {
        if (length_ != kKeyBytes) return false;
        const uint32_t two = byte_[0][pair >> 8 & 0xFF] + byte_[1][pair & 0xFF];
        // In step all the way, the third byte adds what its pair with the word's third character
        // is worth, mostOfThird_ at most.
        return two < kShares && static_cast<int32_t>(two + mostOfThird_ + rest50_) < needed_;
    }
    // The base letter ('A'..'Z') of the word's second character, 0 for none.
    unsigned char secondBase() const { return secondBase_; }
    // The key packed as the index packs it: its first byte in bits 16..23.
    int16_t operator()(uint32_t packed) const {
        const uint32_t sum = entries(packed);
        if (sum >= kShares) return compared(packed);
        if (sum == 0) return 0;
        // (sum + rest50_) / positions_, by a multiplication: the quotient stays below 2^16.
        return static_cast<int16_t>(((sum + rest50_) * reciprocal_) >> 32);
    }

private:
    // Set in an entry whose byte has the base letter of the word's character at a neighbouring
    // offset; three entries without it never add up to it.
    static constexpr uint16_t kShares = 0x400;
    uint32_t entries(uint32_t packed) const {
        return byte_[0][packed >> 16 & 0xFF] + byte_[1][packed >> 8 & 0xFF] + byte_[2][packed & 0xFF];
    }
    // The comparison of the key to its end, its score, and whether that is threshold or more.
    ScoreState comparedState(uint32_t packed) const;
    int16_t compared(uint32_t packed) const;
    bool comparedReaches(uint32_t packed) const;

    static constexpr int32_t kKeyBytes = 3;
    const char* word_;
    int32_t length_;
    unsigned char secondBase_ = 0;
    uint32_t mostOfThird_ = 0;  // the most a plain ASCII third byte adds in step
    // For each position of the key and each byte: what the pair of the word's character there
    // and the byte adds when the comparison is in step (0 past the word's end), with kShares
    // added when the byte shares a neighbour's base letter.
    uint16_t byte_[3][256];
    uint32_t rest50_ = 0;
    uint64_t reciprocal_ = 0;     // 2^32 / positions, rounded up
    int32_t threshold_, needed_;  // threshold * positions
    // The comparison after its first step for the key bytes firstPair_ (the first two, packed),
    // and whether it goes on from there.
    mutable uint32_t firstPair_ = 0xFFFFFFFF;
    mutable ScoreState afterFirst_ = 0;
    mutable bool firstGoesOn_ = false;
};

// A score function bound to one misspelled word, for walks that score a whole lexicon against
// it: what depends on the word alone is worked out once, and the comparison steps that a
// candidate shares with the one before it (sorted words share their beginnings) are not done
// again. Invariant: score(candidate) equals function(word, candidate); score(candidate, floor)
// equals it whenever that is above floor, and is otherwise no higher than floor. Enforced by
// Scorer.GivesWhatItsFunctionGivesForEveryPair and Scorer.StopsShortOnlyBelowTheFloor.
class Scorer {
public:
    Scorer(ScoreFunction function, const char* word);
    int16_t operator()(const char* candidate, int floor = -1);
    // True when no candidate of `length` bytes, all of them plain ASCII, can score above floor
    // (0 or more), whatever they are: only the two lengths are looked at.
    bool outOfReach(int32_t length, int floor) const;
    // The same for a candidate of `length` bytes whose first `shared` bytes are those of the
    // candidate given before it; restart() forgets that candidate.
    // ascii, when 0 or 1, says whether the candidate has no byte above 0x7F (otherwise it is
    // looked at here).
    int16_t next(const char* candidate, int32_t length, int32_t shared, int floor = -1, int ascii = -1);
    void restart();
    // Gives every word of a tree of sorted words (word_tree.h) to the list that scores above its
    // floor, as scoring each word in turn would, and also above atLeast. The walk goes from node
    // to node, sharing the comparison's steps over a node's bytes among the words below it, and
    // passes over every word below a node where none of them, whatever its length among those
    // below, can score above the floor any more. False, with nothing done, when the function is
    // not typographicalScore or phoneticScore, or the word is empty or longer than 63 bytes.
    bool scoreTree(const WordNode* nodes, uint32_t count, SuggestionList& list, int atLeast = -1);

private:
    static constexpr int32_t kMaxLength = 64;  // longer words and candidates are scored afresh

    ScoreFunction function_;
    const char* word_;
    bool phonetic_;
    bool typographical_;  // the function is typographicalScore or built on it
    bool incremental_ = false;
    bool wordAscii_ = true;
    int32_t wordLength_;
    char code_[64];
    // The last candidate given to operator() (kept for the next to compare with), the states
    // after each step of the last candidate compared (the first is the start), and the offset
    // of that candidate's first byte above 0x7F (its length when none).
    char previous_[kMaxLength + 1] = {};
    int32_t previousLength_ = 0;
    int32_t firstHigh_ = 0;
    // Where the walk through sorted candidates stands: how many states are of the candidate the
    // states are of, and how many bytes the next candidate can share with it. And the last
    // refusal: the candidates that share its first failedFrom bytes come to the state it was
    // refused at, where, at a floor of failedFloor or more, only a length from reachFrom to
    // reachTo is within reach.
    static constexpr int32_t kNever = 0x7FFFFFFF;
    struct Walk {
        int32_t stateCount = 1;
        int32_t carried = 0;
        int32_t failedFrom = kNever;
        int failedFloor = 0;
        int32_t reachFrom = 0, reachTo = 0;
        bool outOfReach(int32_t shared, int32_t length, int floor) const {
            return shared >= failedFrom && floor >= failedFloor &&
                   static_cast<uint32_t>(length - reachFrom) > static_cast<uint32_t>(reachTo - reachFrom);
        }
    };
    Walk walk_;
    // Whether the candidate's sound-alike code agrees with the word's (phonetic scores only).
    bool soundsLikeWord(const char* candidate) const;
    // The comparison of one candidate from the states of those before it.
    template <bool bounded>
    int16_t compare(const char* candidate, int32_t length, int32_t shared, int floor);
    ScoreState states_[2 * kMaxLength + 2];
};

}  // namespace orth
