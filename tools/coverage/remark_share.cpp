// remark_share INSTALLATION FILE...: annotates each English text (UTF-8) as the whole-text
// annotation does and prints how many of its remarks are in Chinese and the remarks that are not,
// then the share over all the texts.
#include "engine/manager/DictManager.h"
#include "platform/base/WholeFile.h"
#include "platform/speech/Voices.h"
#include "tools/coverage/RemarkShare.h"

#include <cstdio>
#include <memory>
#include <string>

#include <QGuiApplication>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: remark_share INSTALLATION FILE...\n");
        return 2;
    }
    // The text is annotated in a rich-text buffer, which needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    CDictManager manager;
    for (std::unique_ptr<platform::SpeechVoice>* voice :
         {&manager.m_pEnglishVoice, &manager.m_pChineseVoice}) {
        *voice = std::unique_ptr<platform::SpeechVoice>(
            platform::CreateSilentVoice(platform::CreateImmediateOutput()).release());
    }
    if (!manager.LoadEnvironment(CString(argv[1]), "quorin.cfg", nullptr)) {
        std::fprintf(stderr, "remark_share: cannot load the installation %s\n", argv[1]);
        return 1;
    }
    int status = 0;
    std::size_t remarks = 0;
    std::size_t inChinese = 0;
    for (int i = 2; i < argc; ++i) {
        std::string text;
        if (!platform::ReadWholeFile(CString(argv[i]), text).IsOk()) {
            std::fprintf(stderr, "remark_share: cannot read %s\n", argv[i]);
            status = 1;
            continue;
        }
        const coverage::RemarkShare share =
            coverage::AnnotationRemarks(manager, text, platform::TextEncoding::Utf8);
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
    std::printf("all: %zu remarks, %zu in Chinese (%.1f%%)\n", remarks, inChinese,
                remarks == 0
                    ? 100.0
                    : 100.0 * static_cast<double>(inChinese) / static_cast<double>(remarks));
    return status;
}
