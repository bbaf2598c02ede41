#pragma once

#include <QWebEnginePage>

class QWebChannel;

namespace platform::webhost {

class LivePage;

// Whether a page keeps an HTML model of itself, or only reports clicks on own-scheme links.
enum class PageMirror { Model, ClicksOnly };

// A page of the program: in the process's profile, mirrored into an HTML model (mirror()), and
// silent: script dialogs (alert, confirm, prompt) and file choosers go through UiServices, console
// messages nowhere, and addresses of the own schemes never load. A page made with
// PageMirror::ClicksOnly has no model: its mirror() only reports requests (LivePage::requestMade).
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr, PageMirror mirror = PageMirror::Model);
    ~WebPage() override;

    LivePage& mirror() { return *mirror_; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    QWebChannel* channel_;
    LivePage* mirror_;
    // A page from the disk: the site the page script announced the user's click for, and
    // whether the page is on its way to one.
    QUrl leavePermit_;
    bool leaving_ = false;
};

} // namespace platform::webhost
