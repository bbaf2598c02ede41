#include "web/views/AddOnHtmlView.h"

#include "engine/words/WordText.h"
#include "seams/AnalyzerPane.h"
#include "seams/MainAppServices.h"

#include <QFrame>
#include <QMetaObject>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

using platform::webhost::AddOnBridgeOptions;
using platform::webhost::AddOnPage;
using platform::webhost::DocumentTextRequest;

CAddOnHtmlView::CAddOnHtmlView(MainAppServices& app)
    : m_app(app), m_pBrowser(new QWebEngineView),
      m_pPage(new AddOnPage(*this, AddOnBridgeOptions{app.GetProgramFolder(), true, true},
                            m_pBrowser)) {
    m_pBrowser->setPage(m_pPage);
    // The pane's page sits in a bordered frame.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    auto* inner = new QVBoxLayout(border);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(m_pBrowser);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(border);
    connect(m_pPage, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
}

CAddOnHtmlView::~CAddOnHtmlView() = default;

void CAddOnHtmlView::NavigatePage(const CString& address) {
    m_pPage->NavigatePage(address);
}

void CAddOnHtmlView::SetUnreachablePage(const std::string& utf8Html) {
    m_unreachablePage = QString::fromStdString(utf8Html);
}

void CAddOnHtmlView::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    // A load that was broken off (by another navigation) and a server's own error page are left
    // alone; any other failure shows our page.
    constexpr int kAborted = -3;
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || m_unreachablePage.isEmpty() ||
        info.errorCode() == kAborted ||
        info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        return;
    }
    // Not inside the engine's notification: the page is replaced once the failed load is over.
    QMetaObject::invokeMethod(
        this, [this] { m_pPage->setHtml(m_unreachablePage, QUrl(QStringLiteral("about:blank"))); },
        Qt::QueuedConnection);
}

void CAddOnHtmlView::ShowMiniBrowser(const CString& address) {
    m_app.ShowMiniBrowser(address);
}

void CAddOnHtmlView::OpenWebPage(const CString& address) {
    m_app.OpenWebPage(address);
}

std::optional<CString> CAddOnHtmlView::DocumentText(DocumentTextRequest request) {
    AnalyzerPane* analyzer = m_app.GetActiveAnalyzerView();
    if (analyzer == nullptr) {
        return std::nullopt;
    }
    CString text = request == DocumentTextRequest::Selected ? analyzer->GetSourceSelectedText()
                   : request == DocumentTextRequest::CurrentParagraph
                       ? analyzer->GetCurrentParagraph()
                       : analyzer->GetSourceText();
    StripRemarks(text);
    return text;
}
