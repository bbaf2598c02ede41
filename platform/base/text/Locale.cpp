#include "platform/base/text/Locale.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <type_traits>

namespace platform {
namespace {

// The "C" locale object, created once and shared: a locale_t that nobody modifies may be used by
// any number of threads at once.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Makes the "C" locale the calling thread's locale for the lifetime of the object.
class ScopedCLocale {
public:
    ScopedCLocale() : previous_(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_;
};

// Parses the whole text as one number; from_chars itself does not take a leading '+'.
template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    Number parsed{};
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(text.data(), last, parsed);
    if (error != std::errc{} || end != last) {
        return false;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(parsed)) {
            return false;
        }
    }
    value = parsed;
    return true;
}

} // namespace

std::string FormatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = FormatCV(format, args);
    va_end(args);
    return result;
}

std::string FormatCV(const char* format, va_list args) {
    ScopedCLocale cLocale;
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string result(static_cast<size_t>(length), '\0');
    // vsnprintf writes the terminating NUL too; std::string keeps room for it past size().
    std::vsnprintf(result.data(), result.size() + 1, format, args);
    return result;
}

bool ParseInt(std::string_view text, int& value) {
    return ParseWhole(text, value);
}

bool ParseDouble(std::string_view text, double& value) {
    return ParseWhole(text, value);
}

std::int32_t LeadingLong(std::string_view text) {
    std::string terminated(text);
    long parsed = strtol_l(terminated.c_str(), nullptr, 10, CLocale());
    if (parsed > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (parsed < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(parsed);
}

double LeadingDouble(std::string_view text) {
    std::string terminated(text);
    return strtod_l(terminated.c_str(), nullptr, CLocale());
}

} // namespace platform
