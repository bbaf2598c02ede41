/*
 * Keeps the framework's fixed texts as UTF-8 literals and hands them out converted to code page
 * 936. It also holds a settable program title and does a simple %1/%2 substitution.
 */
#include "platform/ui/text/FrameworkText.h"

#include "platform/base/text/CodePage.h"

namespace {

const char* Utf8Text(FrameworkText text) {
    switch (text) {
    case FrameworkText::ProgramTitle:
        return "Quorin";
    case FrameworkText::IdleMessage:
        return "就绪";
    case FrameworkText::FailedToOpenDocument:
        return "打开文档失败。";
    case FrameworkText::AskToSave:
        return "是否保存对 %1 的更改?";
    case FrameworkText::FailedToCreateDocument:
        return "创建空文档失败。";
    case FrameworkText::CommandFailed:
        return "执行命令失败。";
    case FrameworkText::AllFilesFilter:
        return "所有文件(*.*)";
    case FrameworkText::NotAnInteger:
        return "请输入一个整数。";
    case FrameworkText::IntegerOutOfRange:
        return "请输入一个介于 %1 和 %2 之间的整数。";
    case FrameworkText::TextNotStorable:
        return "文本中的字符“%1”无法保存，请删除或替换。";
    }
    // Reached only for a value the switch does not list; the caller then gets an empty text.
    return "";
}

CString& ProgramTitle() {
    // The default title is plain ASCII. SetProgramTitle replaces it, and LoadFrameworkText returns
    // the stored title without converting it.
    static CString title = Utf8Text(FrameworkText::ProgramTitle);
    return title;
}

} // namespace

CString LoadFrameworkText(FrameworkText text) {
    if (text == FrameworkText::ProgramTitle) {
        return ProgramTitle();
    }
    return CString(platform::Utf8ToCp936(Utf8Text(text)));
}

CString FormatFrameworkText(FrameworkText text, const CString& first, const CString& second) {
    const CString pattern = LoadFrameworkText(text);
    CString result;
    // Scans byte by byte: "%1" and "%2" are replaced and skipped as a pair, and any other '%' (as
    // in "%3") is copied as is. Arguments are inserted verbatim, so a "%2" inside first is never
    // replaced.
    for (int i = 0; i < pattern.GetLength(); ++i) {
        const char next = pattern[i + 1];
        if (pattern[i] == '%' && (next == '1' || next == '2')) {
            result += next == '1' ? first : second;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

void SetProgramTitle(const CString& title) {
    ProgramTitle() = title;
}
