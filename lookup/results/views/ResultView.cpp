/*
 * Shows local look-up pages in a web view with the page scripts off and turns its links, keys and
 * menu commands into host calls. A new page is not loaded; a script in the application world
 * writes it into the current document's body. While the view is loading, the page is held as
 * pending and is written once the document completes. ShownResult returns the held page only while
 * the document it was written into is still the one shown.
 */
#include "lookup/results/views/ResultView.h"

#include "lookup/panels/LookupViewHost.h"
#include "lookup/panels/ResultCommands.h"
#include "lookup/results/core/LocalResult.h"
#include "lookup/results/core/ResultLinks.h"
#include "lookup/results/views/WebViewKeyWatch.h"
#include "platform/base/text/CodePage.h"
#include "platform/ui/app/GuiThread.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace {

// Only the Control modifier is tested, so Ctrl+Shift+C copies as well.
bool IsCopyKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_C && (key->modifiers() & Qt::ControlModifier) != 0;
}

} // namespace

CResultView::CResultView(LookupViewHost& host, QWidget* parent)
    : CWebBrowserCtrl(parent), m_host(host) {
    // This setting governs the page's own scripts; the view's scripts run in the application world
    // and still work.
    Page().settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // Ctrl+C in the view copies the selection as plain text rather than the engine's copy.
    new WebViewKeyWatch(*this, [this](QEvent* event) {
        if (!IsCopyKey(event)) {
            return false;
        }
        // Accepting the override has Qt deliver the key press as a key event rather than a
        // shortcut; the press is then the one that copies.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
        } else {
            CopySelection();
        }
        return true;
    });
}

CResultView::~CResultView() = default;

void CResultView::SetResultHtml(const CString& html) {
    CallOnGuiThread([this, &html] {
        m_page = html;
        OnSetResultHtml();
    });
}

void CResultView::OnSetResultHtml() {
    // A page written now would land in the document that is about to replace the current one.
    if (IsLoading()) {
        m_pending = true;
        return;
    }
    m_pending = false;
    // The fragment is dropped, so a jump to an anchor within the page still counts as the same
    // document for ShownResult.
    m_shownAt = Page().url().adjusted(QUrl::RemoveFragment);
    std::u16string text = platform::Cp936ToUtf16(m_page.view());
    // Encoding the page as a JSON array makes it a script literal whose quotes, backslashes and
    // line breaks are escaped; a bare string is no JSON document for QJsonDocument.
    QByteArray argument =
        QJsonDocument(QJsonArray{QString::fromStdU16String(text)}).toJson(QJsonDocument::Compact);
    Page().runJavaScript(QStringLiteral("(function (page) { if (!document.body) { return false; }"
                                        " document.body.innerHTML = page[0]; return true; })(%1)")
                             .arg(QString::fromUtf8(argument)),
                         QWebEngineScript::ApplicationWorld);
}

void CResultView::OnDocumentComplete(const CString& url) {
    CWebBrowserCtrl::OnDocumentComplete(url);
    // The write held back by OnSetResultHtml happens here, after the base class has handled the
    // completed document.
    if (m_pending) {
        OnSetResultHtml();
    }
}

std::optional<CString> CResultView::ShownResult() const {
    // No page is reported while it is still pending or the view is loading. None is reported
    // either before any page was written, or after the view moved to another document.
    if (m_pending || IsLoading() || m_shownAt.isEmpty() ||
        Page().url().adjusted(QUrl::RemoveFragment) != m_shownAt) {
        return std::nullopt;
    }
    return m_page;
}

CString CResultView::GetSelectedText() const {
    return FromQString(Page().selectedText());
}

void CResultView::CopySelection() {
    QString text = Page().selectedText();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void CResultView::ShowContextMenu(const QPoint& globalPosition) {
    QMenu menu(this);
    // The menu and each action carry their numbers as object names; the action's data holds the
    // command id that the triggered handler reads back.
    menu.setObjectName(QString::number(IDR_RESULT_VIEW_MENU));
    for (const MenuItem& item : kResultViewMenu) {
        if (item.kind == MenuItem::Command) {
            QAction* action = menu.addAction(QString::fromUtf8(item.text));
            action->setObjectName(QString::number(item.id));
            action->setData(item.id);
        } else if (item.kind == MenuItem::Separator) {
            menu.addSeparator();
        }
    }
    // chosen stays 0 when the menu closes without a choice. The command runs only after exec
    // returns, once menu tracking is already off.
    unsigned chosen = 0;
    connect(&menu, &QMenu::triggered, &menu,
            [&chosen](QAction* action) { chosen = action->data().toUInt(); });
    m_host.ConvertMenu(menu);
    m_host.SetMenuTracking(true);
    menu.exec(globalPosition);
    m_host.SetMenuTracking(false);
    if (chosen != 0) {
        OnCommand(chosen);
    }
}

bool CResultView::OnCommand(unsigned id) {
    switch (id) {
    case ID_RESULT_SPEAK:
    case ID_RESULT_LOOK_UP: {
        CString text = GetSelectedText();
        // Without a selection the command is still consumed, but nothing happens.
        if (text.IsEmpty()) {
            return true;
        }
        if (id == ID_RESULT_SPEAK) {
            m_host.SpeakWord(text);
        } else {
            m_host.LookUpWord(text);
        }
        return true;
    }
    case ID_RESULT_SELECT_ALL:
        SelectAll();
        return true;
    case ID_RESULT_COPY:
        CopySelection();
        return true;
    default:
        return false;
    }
}

bool CResultView::OnBeforeNavigate(const CString& url, const CString& targetFrameName,
                                   const unsigned char* postData, int postDataSize,
                                   const CString& headers) {
    // Speak, LookUp and OpenExternal return true without the base handler; only Load reaches it. A
    // Speak or LookUp link whose word fails to decode still returns true, so it neither loads nor
    // acts.
    ResultLink link = ClassifyResultLink(url);
    switch (link.kind) {
    case ResultLink::Speak:
        if (link.word) {
            m_host.SpeakWord(*link.word);
        }
        return true;
    case ResultLink::LookUp:
        if (link.word) {
            m_host.LookUpWord(*link.word);
        }
        return true;
    case ResultLink::OpenExternal:
        // The whole address is handed on, scheme included.
        UiServices::Current().OpenExternal(url);
        return true;
    case ResultLink::Load:
        break;
    }
    return CWebBrowserCtrl::OnBeforeNavigate(url, targetFrameName, postData, postDataSize, headers);
}

void CResultView::contextMenuEvent(QContextMenuEvent* event) {
    // The event is accepted even when no menu is shown, so the engine's own menu never appears.
    event->accept();
    if (m_host.IsMainWindowVisible()) {
        ShowContextMenu(event->globalPos());
    }
}

bool ShowIndexEntry(CResultView& view, CDictManager& manager, const CResultTemplate& resultTemplate,
                    CDictFile& dictionary, const CString& word) {
    std::optional<CString> page = BuildIndexEntry(manager, resultTemplate, dictionary, word);
    // Without an entry the view keeps its page and the result is false.
    if (!page) {
        return false;
    }
    view.SetResultHtml(*page);
    return true;
}
