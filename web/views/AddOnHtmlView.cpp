/*
 * Builds a web view whose add-on page is bridged back to this object as its pane host, and shows
 * it inside a boxed frame. Navigation and the unreachable page go straight to the page.
 * Mini-browser and web-document requests go to the application services. Document text is read
 * from the active analyser pane with remarks stripped.
 */
#include "web/views/AddOnHtmlView.h"

#include "engine/words/WordText.h"
#include "seams/AnalyzerPane.h"
#include "seams/MainAppServices.h"

#include <QFrame>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWebEngineView>

using platform::webhost::AddOnBridgeOptions;
using platform::webhost::AddOnPage;
using platform::webhost::DocumentTextRequest;

CAddOnHtmlView::CAddOnHtmlView(MainAppServices& app)
    : m_app(app), m_pBrowser(new QWebEngineView),
      m_pPage(new AddOnPage(*this, AddOnBridgeOptions{app.GetInstallationFolder(), true, true},
                            m_pBrowser)) {
    m_pBrowser->setPage(m_pPage);
    // The pane's page sits in a bordered frame.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    auto* inner = new QVBoxLayout(border);
    // One-pixel margins keep the box border visible around the browser.
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(m_pBrowser);
    auto* layout = new QVBoxLayout(this);
    // Zero outer margins let the frame fill the whole view.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(border);
}

CAddOnHtmlView::~CAddOnHtmlView() = default;

void CAddOnHtmlView::NavigatePage(const CString& address) {
    m_pPage->NavigatePage(address);
}

void CAddOnHtmlView::SetUnreachablePage(const std::string& utf8Html) {
    m_pPage->SetUnreachablePage(utf8Html);
}

void CAddOnHtmlView::ShowMiniBrowser(const CString& address) {
    m_app.ShowMiniBrowser(address);
}

void CAddOnHtmlView::OpenWebPage(const CString& address) {
    m_app.OpenWebPage(address);
}

std::optional<CString> CAddOnHtmlView::DocumentText(DocumentTextRequest request) {
    AnalyzerPane* analyzer = m_app.GetActiveAnalyzerView();
    // With no active analyser pane there is no text, so the result is empty rather than an empty
    // string.
    if (analyzer == nullptr) {
        return std::nullopt;
    }
    // Selected gives the selected source text and CurrentParagraph gives the current paragraph.
    // Any other request gives the whole source text.
    CString text = request == DocumentTextRequest::Selected ? analyzer->GetSourceSelectedText()
                   : request == DocumentTextRequest::CurrentParagraph
                       ? analyzer->GetCurrentParagraph()
                       : analyzer->GetSourceText();
    // Remarks are removed in place, so the caller never sees them.
    StripRemarks(text);
    return text;
}
