#include "engine/stores/KnownWords.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Distinct words of 2 to 41 bytes (kept inside their entries up to 20, apart beyond), enough of
// them for the table to grow several times.
std::vector<std::string> Words() {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < 3000; ++i) {
        std::string word = std::to_string(i) + ":";
        word.resize(std::max(word.size(), 2 + i % 40), static_cast<char>('a' + i % 26));
        words.push_back(word);
    }
    return words;
}

TEST(KnownWords, FindsEveryWordAddedByItsExactBytes) {
    KnownWords known;
    const std::vector<std::string> words = Words();
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        const std::uint64_t hash = KnownWords::Hash(words[i]);
        ASSERT_EQ(known.Find(words[i], hash), nullptr) << words[i];
        known.Add(words[i], hash, {i * 10, static_cast<std::uint32_t>(words[i].size())}, nullptr,
                  {i, 1});
    }
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        const KnownWords::Word* found = known.Find(words[i], KnownWords::Hash(words[i]));
        ASSERT_NE(found, nullptr) << words[i];
        EXPECT_EQ(found->key.offset, i * 10) << words[i];
        EXPECT_EQ(found->counts->total, i) << words[i];
        // A byte more or less is another word.
        for (const std::string& other : {words[i] + "!", words[i].substr(0, words[i].size() - 1)}) {
            EXPECT_EQ(known.Find(other, KnownWords::Hash(other)), nullptr) << other;
        }
    }
    known.Clear();
    EXPECT_EQ(known.Find(words[0], KnownWords::Hash(words[0])), nullptr);
}

// The spellings of one record share its counts.
TEST(KnownWords, ASpellingAddedWithSharedCountsChangesThem) {
    KnownWords known;
    KnownWords::Word* first =
        known.Add("Apple", KnownWords::Hash("Apple"), {0, 5}, nullptr, {2, 1});
    KnownWords::Word* second =
        known.Add("apple", KnownWords::Hash("apple"), {0, 5}, first->counts, {});
    EXPECT_EQ(second->counts, first->counts);
    second->counts->total += 3;
    EXPECT_EQ(known.Find("Apple", KnownWords::Hash("Apple"))->counts->total, 5U);
}

} // namespace
