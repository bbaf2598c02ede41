/*
 * Converts page sizes and web font sizes between their stored integers and the texts shown for
 * them. -1 is the page size for all words, and font sizes 0 to 4 index kWebFontSizes.
 */
#include "shell/options/OptionTexts.h"

#include "platform/base/text/CodePage.h"
#include "platform/base/text/Locale.h"
#include "platform/base/text/Utf8Text.h"

#include <string>

namespace {

const char* const kAllWords = "[全部]";
// By size from 0; "普通" stands for every other value.
const char* const kWebFontSizes[] = {"最小", "较小", "中等", "较大", "最大"};
const char* const kNormalSize = "普通";

} // namespace

CString PageSizeText(int pageSize) {
    if (pageSize == -1) {
        return Cp936Text(kAllWords);
    }
    // Negative sizes other than -1 give an empty text.
    return pageSize >= 0 ? CString(std::to_string(pageSize)) : CString();
}

int PageSizeFromText(const CString& text) {
    if (text == Cp936Text(kAllWords)) {
        return -1;
    }
    const int value = platform::LeadingLong(text.view());
    // Any negative number read from the text becomes -2, which sets it apart from -1, the value
    // for all words.
    return value < 0 ? -2 : value;
}

CString WebFontSizeText(int size) {
    // Sizes outside 0 to 4 show as "普通".
    return Cp936Text(size >= 0 && size < 5 ? kWebFontSizes[size] : kNormalSize);
}

int WebFontSizeFromText(const CString& text) {
    // "普通" reads back as 0, the same value as "最小", so WebFontSizeText(7) read back gives 0.
    if (text.CompareNoCase(Cp936Text(kNormalSize)) == 0) {
        return 0;
    }
    for (int size = 0; size < 5; ++size) {
        if (text.CompareNoCase(Cp936Text(kWebFontSizes[size])) == 0) {
            return size;
        }
    }
    // A text that names no size gives -1.
    return -1;
}
