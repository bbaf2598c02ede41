/*
 * Tests that the number helpers read and write numbers in the C locale's way. ParseInt and
 * ParseDouble accept a text only when the whole of it is one finite number, and leave the output
 * alone otherwise. LeadingLong and LeadingDouble read a leading number the way atol and atof do,
 * with the integer clamped to the int32 range. FormatC and CString::Format write a decimal point.
 * A helper class switches the process locale to one that writes a decimal comma, so the last test
 * can show that these results do not follow the process locale; that test is skipped when no such
 * locale is installed.
 */
#include "platform/base/text/Locale.h"

#include "platform/base/text/String.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CLocaleTest, ParseIntAcceptsWholeNumbersOnly) {
    struct Case {
        std::string text;
        bool ok;
        int value;
    };
    const std::vector<Case> cases = {
        {"42", true, 42},         {"-7", true, -7},
        {"+7", true, 7},          {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0}, {"", false, 0},
        {" 1", false, 0},         {"1 ", false, 0},
        {"1x", false, 0},         {"+-1", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The output starts at 99 so the next check can prove that a rejected text leaves it
        // unchanged; "2147483648" is one past the int maximum and must leave 99.
        int value = 99;
        EXPECT_EQ(ParseInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 99);
    }
}

TEST(CLocaleTest, ParseDoubleAcceptsWholeFiniteNumbersOnly) {
    struct Case {
        std::string text;
        bool ok;
        double value;
    };
    const std::vector<Case> cases = {
        {"1.5", true, 1.5}, {"-2e3", true, -2000}, {".25", true, 0.25}, {"+3", true, 3},
        {"1,5", false, 0},  {"1.5x", false, 0},    {"", false, 0},      {"nan", false, 0},
        {"inf", false, 0},  {"1e999", false, 0},   {" 1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same rule holds here: "1e999" overflows to infinity and is rejected just like "inf"
        // and "nan", so the value stays 99.
        double value = 99;
        EXPECT_EQ(ParseDouble(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 99);
    }
}

TEST(CLocaleTest, LeadingNumbersReadLikeAtolAndAtof) {
    struct Case {
        std::string text;
        std::int32_t longValue;
        double doubleValue;
    };
    // The eleven-digit cases show LeadingLong clamping to the int32 limits while LeadingDouble
    // keeps the full value. "1.5e2x" shows the integer reader stopping at '.', while the double
    // reader takes the exponent and gives 150.
    const std::vector<Case> cases = {
        {"  42abc", 42, 42},
        {"-12.75", -12, -12.75},
        {"1.5e2x", 1, 150},
        {"1,5", 1, 1},
        {"abc", 0, 0},
        {"", 0, 0},
        {"99999999999", std::numeric_limits<std::int32_t>::max(), 99999999999.0},
        {"-99999999999", std::numeric_limits<std::int32_t>::min(), -99999999999.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingLong(c.text), c.longValue);
        EXPECT_EQ(LeadingDouble(c.text), c.doubleValue);
    }
}

TEST(CLocaleTest, FormatC) {
    EXPECT_EQ(FormatC("%f", 1.0), "1.000000");
    EXPECT_EQ(FormatC("%.2f|%g|%d", 0.125, 0.25, -3), "0.12|0.25|-3");
    EXPECT_EQ(FormatC("%s", ""), "");
}

// Sets the process locale to one that writes a decimal comma, when the machine has one, and
// restores the previous locale afterwards.
class DecimalCommaLocale {
public:
    // The name returned by setlocale(LC_ALL, nullptr) is copied into a std::string because the C
    // library may overwrite that buffer on the next setlocale call.
    DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "ru_RU.UTF-8", "nl_NL.UTF-8", "de_DE", "fr_FR"}) {
            // The candidates are tried in order, and the first one that both exists and really
            // prints a comma is kept.
            if (std::setlocale(LC_ALL, name) != nullptr) {
                // A successful setlocale says nothing about the decimal separator, so 1.5 is
                // printed to check that the result is "1,5".
                char probe[16];
                std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
                if (std::string(probe) == "1,5") {
                    active_ = true;
                    return;
                }
            }
        }
        // No candidate printed a comma, so the previous locale is restored and active_ stays
        // false.
        std::setlocale(LC_ALL, previous_.c_str());
    }
    // The previous locale is restored even when no candidate was found. Copying is deleted so that
    // the restore happens only once.
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

TEST(CLocaleTest, DecimalPointStaysUnderADecimalCommaLocale) {
    DecimalCommaLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(FormatC("%.2f", 2.5), "2.50");
    // CString::Format must ignore the process locale as well, so both %.1f and %g write a point.
    CString text;
    text.Format("%.1f;%g", 0.5, 1.25);
    EXPECT_EQ(text.str(), "0.5;1.25");
    EXPECT_EQ(LeadingDouble("2.5"), 2.5);
    double value = 0;
    EXPECT_TRUE(ParseDouble("3.75", value));
    EXPECT_EQ(value, 3.75);
}

} // namespace
} // namespace platform
