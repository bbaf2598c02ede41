/*
 * Test helpers for look-up views: a converter from UTF-8 to code page 936, a fake look-up window
 * that logs each request in UTF-8 and keeps the raw bytes of looked-up words, and a click on a
 * page element through the view's focus proxy.
 */
#pragma once

#include "lookup/panels/LookupViewHost.h"
#include "platform/base/text/CodePage.h"
#include "tests/support/web/WebTestEnvironment.h"

#include <string>
#include <vector>

#include <QMenu>
#include <QTest>
#include <QWebEnginePage>
#include <QWidget>

// UTF-8 test text as code page 936.
inline CString Cp(std::string_view utf8) {
    return CString(platform::Utf8ToCp936(utf8));
}

// The look-up window around a view: records what the view asks of it, words in UTF-8.
struct FakeLookupHost : LookupViewHost {
    void SpeakWord(const CString& word) override {
        log.push_back("speak " + platform::Cp936ToUtf8(word.view()));
    }
    void LookUpWord(const CString& word) override {
        log.push_back("look up " + platform::Cp936ToUtf8(word.view()));
        // Keeps the raw code page 936 bytes, so tests can check the exact encoding handed over.
        lookedUpBytes.push_back(word.str());
    }
    bool IsMainWindowVisible() const override { return visible; }
    void SetMenuTracking(bool tracking) override {
        menuTracking = tracking;
        trackingChanges.push_back(tracking);
    }
    void ConvertMenu(QMenu& menu) override { convertedMenus.push_back(menu.objectName()); }

    std::vector<std::string> log;
    std::vector<std::string> lookedUpBytes;
    bool visible = true;
    bool menuTracking = false;
    std::vector<bool> trackingChanges;
    std::vector<QString> convertedMenus;
};

// Clicks the middle of the element that the selector finds (in the frame of frameSelector, when
// given), as the user would.
inline bool ClickElement(QWebEnginePage& page, QWidget& view, const QString& selector,
                         const QString& frameSelector = {},
                         Qt::MouseButton button = Qt::LeftButton) {
    // The script returns the element's centre in viewport coordinates; inside a frame, the frame's
    // own offset is added, because the inner rectangle is relative to the frame.
    QString script =
        frameSelector.isEmpty()
            ? QStringLiteral("(function () { var r = document.querySelector(\"%1\")"
                             ".getBoundingClientRect(); return [r.left + r.width / 2,"
                             " r.top + r.height / 2]; })()")
                  .arg(selector)
            : QStringLiteral("(function () { var f = document.querySelector(\"%2\");"
                             " var o = f.getBoundingClientRect();"
                             " var r = f.contentDocument.querySelector(\"%1\")"
                             ".getBoundingClientRect(); return [o.left + r.left + r.width / 2,"
                             " o.top + r.top + r.height / 2]; })()")
                  .arg(selector, frameSelector);
    // ApplicationWorld keeps the script apart from the page's own scripts.
    QVariantList box = RunPageScript(page, script, QWebEngineScript::ApplicationWorld).toList();
    // Fails when the script gives no pair of coordinates, or when the view has no focus proxy to
    // click.
    if (box.size() != 2 || view.focusProxy() == nullptr) {
        return false;
    }
    QTest::mouseClick(view.focusProxy(), button, {}, QPoint(box[0].toInt(), box[1].toInt()));
    return true;
}
