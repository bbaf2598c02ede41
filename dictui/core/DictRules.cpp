/*
 * Maps dictionary type numbers to and from their code page 936 names, reads "major.minor" version
 * text into two 16-bit parts, checks dictionary names as file names, and supplies the rule
 * messages. The type names are kept as UTF-8 literals and converted to code page 936 on each call,
 * so comparisons and results are always in the code page.
 */
#include "dictui/core/DictRules.h"

#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Locale.h"

namespace dictui {
namespace {

constexpr const char* kTypeNames[kDictTypeCount] = {"英语过滤", "英汉词典", "汉英词典",
                                                    "英汉汉英词典"};
// The type DictTypeFromText gives for text that matches no name.
constexpr int kDefaultType = 1;
constexpr std::int32_t kMaxVersionPart = 65535;

// An empty result for a part below 0 or above 65535: "70000" gives nothing, while "12abc" gives 12
// because only the leading number is read.
std::optional<std::uint16_t> VersionPart(const CString& text) {
    const std::int32_t value = platform::LeadingLong(text.view());
    if (value < 0 || value > kMaxVersionPart) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

CString DictTypeText(int type) {
    return type >= 0 && type < kDictTypeCount ? CString(platform::Utf8ToCp936(kTypeNames[type]))
                                              : CString();
}

int DictTypeFromText(const CString& text) {
    for (int type = 0; type < kDictTypeCount; ++type) {
        // Each name is converted before the comparison; the first matching type wins.
        if (text.CompareNoCase(DictTypeText(type)) == 0) {
            return type;
        }
    }
    return kDefaultType;
}

std::optional<DictVersion> ParseVersionText(const CString& text) {
    const int dot = text.Find('.');
    // Only the first dot splits: "3.7.1" reads major "3" and minor "7.1", which gives 7. With no
    // dot the whole text is the major and the minor is 0.
    const auto major = VersionPart(dot >= 0 ? text.Left(dot) : text);
    const auto minor = dot >= 0 ? VersionPart(text.Mid(dot + 1)) : std::optional<std::uint16_t>(0);
    if (!major || !minor) {
        return std::nullopt;
    }
    return DictVersion{*major, *minor};
}

bool IsValidDictName(const CString& name) {
    return platform::IsSafeFileName(name);
}

CString IncompleteFieldsText() {
    return CString(platform::Utf8ToCp936("请输入完整的信息!"));
}

CString InvalidDictNameText() {
    return CString(platform::Utf8ToCp936(
        "词典名不能用作文件名: 名称须为1到64字节, 不能含有\"/\"、\"\\\"、\"..\"或控制字符!"));
}

CString InvalidVersionText() {
    return CString(platform::Utf8ToCp936("版本号的每一部分须在0到65535之间!"));
}

} // namespace dictui
