#pragma once

#include "engine/config/DictGroup.h"
#include "engine/config/RemarkSetting.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/StoreHeader.h"
#include "platform/base/text/CodePage.h"
#include "platform/html/HtmlDocument.h"
#include "tests/support/DictManagerTestAccess.h"
#include "tests/support/TestInstallation.h"
#include "tools/dictgen/DictBuilder.h"
#include "tools/dictgen/PhraseStoreBuilder.h"
#include "web/core/HtmlPageHost.h"
#include "web/core/HtmlRemarkEngine.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace web_test {

// UTF-8 test text as code page 936.
inline CString Cp(std::string_view utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}

inline std::string U8(const CString& cp936) {
    return platform::Cp936ToUtf8(cp936.view());
}

// A remark as the annotation writes it into a page, around "[text]".
inline std::string Remark(std::string_view text) {
    return "<font color=#70ADA9><sub>[" + std::string(text) + "]</sub></font>";
}

// A page held in memory as a view would hold it.
class TestHost : public HtmlPageHost {
public:
    explicit TestHost(std::shared_ptr<platform::html::Document> document = {})
        : document_(std::move(document)) {}

    void SetDocument(std::shared_ptr<platform::html::Document> document) {
        document_ = std::move(document);
    }
    std::shared_ptr<platform::html::Document> GetDocument() override { return document_; }
    CString GetLocationURL() override { return address; }
    CString GetTitle() override { return document_ ? document_->titleCp936() : CString(); }
    void Flush() override { ++flushes; }

    CString address;
    int flushes = 0;

private:
    std::shared_ptr<platform::html::Document> document_;
};

// The wait dialog of a run: records progress; stops after a number of pumps when asked.
class TestMonitor : public RemarkRunMonitor {
public:
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    bool IsStopped() override { return stopped; }
    void FinishWork() override { ++finished; }
    void PumpMessages() override {
        ++pumps;
        if (stopAfterPumps > 0 && pumps >= stopAfterPumps) {
            stopped = true;
        }
    }

    std::vector<double> progress;
    bool stopped = false;
    int finished = 0;
    int pumps = 0;
    int stopAfterPumps = 0;
};

// A small installation: an English dictionary "EN" in group "G" with a few words (apple with a
// phonetic, "well-known", "x-ray", "take", "off", "take off" explained as "v.apple pie", words that
// pages spell with accents, in code page 936's spelling and without marks: "naive", "café",
// "séance", "seance", "éclair", "eclair"...), a second group "Quiet" whose style does not annotate,
// and the phrases "take off", "look up", "in front of" and "apple pie" (which no dictionary
// explains). The annotating groups are G then Quiet; G's style is the worked example's: colour
// #70ADA9, subscript, no size.
class WebInstallation : public ::testing::Test, public TestInstallation {
protected:
    WebInstallation() {
        AddDict("Dict", "en.dic", "EN", 0,
                {{"apple", "\x13\x89"
                           "ae-pl\x14"
                           "n.apple"},
                 {"pie", "n.pie"},
                 {"well-known", "adj.famous"},
                 {"x-ray", "n.x-ray"},
                 {"well", "adv.well"},
                 {"known", "adj.known"},
                 {"world", "n.world"},
                 {"hello", "int.hello"},
                 {"take", "v.take"},
                 {"off", "adv.off"},
                 {"take off", "v.apple pie"},
                 {"in front of", "prep.before"},
                 {"look up", "v.search"},
                 {"less", "a<b & c"},
                 {"fact", "n.fact"},
                 {"naive", "adj.naive"},
                 {Cp("caf\u00E9"), "n.cafe"},
                 {Cp("s\u00E9ance"), "n.seance"},
                 {"seance", "n.seance"},
                 {Cp("\u00E9clair"), "n.eclair"},
                 {"eclair", "n.eclair"}});
        AddDict("Dict", "quiet.dic", "QUIET", 0, {{"quiet", "adj.quiet"}});
        StoreHeader phrases;
        std::string error;
        EXPECT_TRUE(dictgen::BuildPhraseStore(
            phrases, {{"take off", 1}, {"look up", 2}, {"in front of", 3}, {"apple pie", 4}},
            Path("rgp.sdc"), error))
            << error;
        EXPECT_TRUE(Load());
        AddGroup("G", {"EN"});
        AddGroup("Quiet", {"QUIET"});
        style = AddStyle("G");
        AddStyle("Quiet")->m_bRemark = 0;
        groups = {manager.Groups()[0].get(), manager.Groups()[1].get()};
        manager.PreloadGroupDicts(groups); // as the program does at start: the types are known
        manager.EditOptions().Intelligentize = 0;
        manager.EditOptions().CheckHyphen = 1;
    }

    web::HtmlRemarkServices Services() {
        return {&manager, &manager.RemarkSettings(), &groups, nullptr};
    }

    CDictGroupPtrArray groups;
    CRemarkSetting* style = nullptr;

private:
    CRemarkSetting* AddStyle(const char* group) {
        auto setting = std::make_unique<CRemarkSetting>();
        setting->m_strName = group;
        setting->m_bRemark = 1;
        setting->m_crRemarkColor = RGB(0x70, 0xAD, 0xA9);
        setting->m_bIncludeExplain = 1;
        setting->m_nFontSize = 0;
        setting->m_bSubScript = 1;
        DictManagerTestAccess::RemarkSettings(manager).push_back(std::move(setting));
        return manager.RemarkSettings().back().get();
    }
};

// The installation with one page in memory and a browse view's engine on it.
class OpenedPage : public WebInstallation {
protected:
    web::HtmlRemarkEngine& Open(const std::string& page) {
        document = platform::html::Document::parse(platform::Utf8ToUtf16(page));
        host.SetDocument(document);
        engine.emplace(host, Services(), web::BrowseViewVariant());
        return *engine;
    }

    TestHost host;
    std::shared_ptr<platform::html::Document> document;
    std::optional<web::HtmlRemarkEngine> engine;
};

} // namespace web_test
