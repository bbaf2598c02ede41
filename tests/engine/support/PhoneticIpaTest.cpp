/*
 * Checks that PhoneticCodesToIpa turns each string of phonetic code letters into its IPA text, and
 * that empty input gives empty output.
 */
#include "engine/support/PhoneticIpa.h"

#include <gtest/gtest.h>

namespace {

TEST(PhoneticIpaTest, EveryCodeBecomesTheSymbolItsFirstRowNames) {
    const struct {
        const char* codes;
        const char* ipa;
    } cases[] = {
        {"'brMtMF", "ˈbrɪtɪʃ"}, {"DE", "ðə"},      {"flaM", "flaɪ"},
        {"hE'lEJ", "həˈləʊ"},   {"frB~s", "frɑ̃s"}, {"gud", "ɡud"},
        {"bi=", "biː"},         {"<?>\\", "ʉɵɫɨ"}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PhoneticCodesToIpa(c.codes), c.ipa) << c.codes;
    }
}

} // namespace
