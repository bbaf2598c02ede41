/*
 * Builds the mini browser's window: back, forward, the address box and "Go" in a bar above a web
 * engine view, whose page is the program's own web page object. Every load goes through
 * NavigateControl. Navigate and Go add the address to the dialog's history, while back and forward
 * only move within that history and put the address they reach into the box. A completion watcher
 * on the page copies each completed document's address and HTML into the dialog before
 * webPageFetched is emitted, so a receiver reads them through the getters.
 */
#include "web/views/MiniBrowserDialog.h"

#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/webhost/PageCompletion.h"
#include "platform/webhost/WebPage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace {

// Each child control is tagged with one of these ids through SetControlId.
constexpr int kBackId = 2107;
constexpr int kForwardId = 2108;
constexpr int kGoId = 2109;
constexpr int kAddressId = 2110;
constexpr int kBrowserId = 2111;

QPushButton* Button(QWidget* parent, int id, const char* utf8Text) {
    auto* button = new QPushButton(QString::fromUtf8(utf8Text), parent);
    // Not auto-default, so that Enter typed in the address box does not also press one of the
    // buttons.
    button->setAutoDefault(false);
    SetControlId(button, id);
    return button;
}

} // namespace

CMiniBrowserDlg::CMiniBrowserDlg(QWidget* parent)
    : CDialog(parent), m_pAddressBox(new QLineEdit(this)), m_pBrowser(new QWebEngineView(this)),
      m_pPage(new platform::webhost::WebPage(m_pBrowser)) {
    setWindowTitle(QStringLiteral("Mini Browser"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    SetControlId(m_pAddressBox, kAddressId);
    // The view shows the program's page object rather than a default page, so loads and the
    // completion watcher act on the same page.
    m_pBrowser->setPage(m_pPage);
    SetControlId(m_pBrowser, kBrowserId);

    QPushButton* back = Button(this, kBackId, "向后");
    QPushButton* forward = Button(this, kForwardId, "向前");
    QPushButton* go = Button(this, kGoId, "Go");
    connect(back, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(forward, &QPushButton::clicked, this, [this] { OnForward(); });
    connect(go, &QPushButton::clicked, this, [this] { OnGo(); });
    // Enter in the address box goes there and goes no further.
    connect(m_pAddressBox, &QLineEdit::returnPressed, this, [this] { OnGo(); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(m_pAddressBox, 1);
    bar->addWidget(go);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_pBrowser, 1);
    resize(640, 480);

    auto* completion = new platform::webhost::PageCompletion(*m_pPage);
    connect(completion, &platform::webhost::PageCompletion::documentCompleted, this,
            [this](const QString& url, const QString& html) {
                m_strCompletedURL = FromQString(url);
                m_strPageHtml = FromQString(html);
                emit webPageFetched();
            });
}

CMiniBrowserDlg::~CMiniBrowserDlg() = default;

// Unlike OnGo, the address comes from the caller and is then written into the box as well.
void CMiniBrowserDlg::Navigate(const CString& address) {
    m_strAddress = address;
    NavigateControl(address);
    m_history.Add(address);
    m_pAddressBox->setText(ToQString(address));
}

void CMiniBrowserDlg::OnGo() {
    m_strAddress = FromQString(m_pAddressBox->text());
    NavigateControl(m_strAddress);
    m_history.Add(m_strAddress);
}

void CMiniBrowserDlg::OnBack() {
    if (!m_history.CanGoBack()) {
        return;
    }
    m_strAddress = m_history.GoBack();
    NavigateControl(m_strAddress);
    m_pAddressBox->setText(ToQString(m_strAddress));
}

void CMiniBrowserDlg::OnForward() {
    if (!m_history.CanGoForward()) {
        return;
    }
    m_strAddress = m_history.GoForward();
    NavigateControl(m_strAddress);
    m_pAddressBox->setText(ToQString(m_strAddress));
}

void CMiniBrowserDlg::NavigateControl(const CString& address) {
    // fromUserInput turns typed text into a URL: a bare host name gets a scheme, and a local path
    // becomes a file URL.
    m_pPage->load(QUrl::fromUserInput(ToQString(address)));
}
