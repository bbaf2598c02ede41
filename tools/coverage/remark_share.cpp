// remark_share [--list] INSTALLATION FILE...: annotates each English text (UTF-8) as the
// whole-text annotation does and prints how many of its remarks are in Chinese and the remarks
// that are not, then the share over all the texts; with --list, every remark as
// "file<TAB>word<TAB>remark" instead.
#include "engine/manager/DictManager.h"
#include "platform/base/files/WholeFile.h"
#include "tools/coverage/RemarkShare.h"
#include "tools/coverage/WordCoverage.h"

#include <cstdio>
#include <string>

#include <QGuiApplication>

int main(int argc, char** argv) {
    const bool list = argc > 1 && std::string(argv[1]) == "--list";
    if (argc < 3 + (list ? 1 : 0)) {
        std::fprintf(stderr, "usage: remark_share [--list] INSTALLATION FILE...\n");
        return 2;
    }
    const int first = list ? 2 : 1;
    // The text is annotated in a rich-text buffer, which needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    CDictManager manager;
    if (!coverage::LoadSilentInstallation(manager, argv[first], "remark_share")) {
        return 1;
    }
    int status = 0;
    std::size_t remarks = 0;
    std::size_t inChinese = 0;
    for (int i = first + 1; i < argc; ++i) {
        std::string text;
        if (!platform::ReadWholeFile(CString(argv[i]), text).IsOk()) {
            std::fprintf(stderr, "remark_share: cannot read %s\n", argv[i]);
            status = 1;
            continue;
        }
        const coverage::RemarkShare share =
            coverage::AnnotationRemarks(manager, text, platform::TextEncoding::Utf8);
        if (list) {
            for (const coverage::TextRemark& remark : share.remarks) {
                std::printf("%s\t%s\t%s\n", argv[i], remark.word.c_str(), remark.remark.c_str());
            }
            continue;
        }
        std::printf("%s: %zu remarks, %zu in Chinese (%.1f%%)\n", argv[i], share.remarks.size(),
                    share.InChinese(), 100.0 * share.Share());
        remarks += share.remarks.size();
        inChinese += share.InChinese();
        for (const coverage::TextRemark& remark : share.remarks) {
            if (!remark.inChinese) {
                std::printf("  not in Chinese: %s%s\n", remark.word.c_str(), remark.remark.c_str());
            }
        }
    }
    if (list) {
        return status;
    }
    std::printf("all: %zu remarks, %zu in Chinese (%.1f%%)\n", remarks, inChinese,
                remarks == 0
                    ? 100.0
                    : 100.0 * static_cast<double>(inChinese) / static_cast<double>(remarks));
    return status;
}
