/*
 * Builds the splash dialog: a banner pixmap drawn in code, above five text lines in one vertical
 * layout. The constructor makes the widgets and gives each its numeric control id as its object
 * name. OnInitDialog then fills in the version and sets the colours: white backgrounds on every
 * line, with blue text on the two contact lines. ShowCentred sizes the dialog to its layout before
 * placing it. paintEvent fills the whole dialog white, so the layout's margins match the lines'
 * backgrounds.
 */
#include "shell/app/SplashDialog.h"

#include "shell/app/BkColorStatic.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// A COLORREF packs a colour as 0x00BBGGRR, so 0xFF0000 sets only the blue byte, the same value as
// RGB(0, 0, 255).
constexpr COLORREF kBlueText = 0xFF0000; // COLORREF blue

// The object name carries the control id as decimal text, the same form the dialog ("205") and the
// banner ("1096") use.
CBkColorStatic* MakeStatic(QWidget* parent, int id, const char* text) {
    auto* control = new CBkColorStatic(parent);
    control->setObjectName(QString::number(id));
    control->setText(QString::fromUtf8(text));
    return control;
}

// The banner: the program's name on a band of blue.
QPixmap Banner() {
    // The gradient's end point is the pixmap's far corner, so the colour runs diagonally across
    // the whole 360×96 band.
    QPixmap banner(360, 96);
    QPainter painter(&banner);
    QLinearGradient band(0, 0, 360, 96);
    band.setColorAt(0, QColor(31, 78, 160));
    band.setColorAt(1, QColor(96, 160, 230));
    painter.fillRect(banner.rect(), band);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSize(26);
    title.setBold(true);
    painter.setFont(title);
    // The title's rectangle loses 14 pixels at the bottom, so the vertically centred title sits
    // above the subtitle, which is drawn bottom-aligned with 10 pixels to spare.
    painter.drawText(banner.rect().adjusted(20, 0, 0, -14), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8("Quorin词典"));
    QFont line = painter.font();
    line.setPointSize(10);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(banner.rect().adjusted(22, 0, 0, -10), Qt::AlignLeft | Qt::AlignBottom,
                     QString::fromUtf8("英汉词典 · 生词分析 · 全文标注"));
    return banner;
}

} // namespace

CSplashDialog::CSplashDialog(QWidget* parent) : CDialog(parent) {
    setObjectName(QStringLiteral("205"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 8);
    m_pBanner = new QLabel(this);
    m_pBanner->setObjectName(QStringLiteral("1096"));
    m_pBanner->setPixmap(Banner());
    m_pVersion = MakeStatic(this, 1093, "版本:");
    m_pLoading = MakeStatic(this, 1092, "加载词典和历史词频...");
    m_pWebSite = MakeStatic(this, 1094, "www.harvo.example");
    m_pMail = MakeStatic(this, 1095, "quorin@harvo.example");
    // The mail line is created and added to the layout but hidden; the layout gives no room to a
    // hidden widget.
    m_pMail->hide();
    m_pNotice = MakeStatic(this, 1141, "Harvo科技 · 本程序按原样提供");
    layout->addWidget(m_pBanner);
    for (CBkColorStatic* line : {m_pVersion, m_pLoading, m_pWebSite, m_pMail, m_pNotice}) {
        line->setContentsMargins(12, 0, 12, 0);
        layout->addWidget(line);
    }
}

bool CSplashDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pVersion->setText(QString::fromUtf8("版本:") + QString::fromUtf8(kProgramVersion));
    for (CBkColorStatic* line : {m_pNotice, m_pLoading, m_pVersion}) {
        line->SetBkColor(kWhite);
    }
    for (CBkColorStatic* line : {m_pWebSite, m_pMail}) {
        line->SetBkColor(kWhite);
        line->SetTextColor(kBlueText);
    }
    return true;
}

void CSplashDialog::ShowCentred() {
    Create();
    // adjustSize runs before move so that rect() already has the layout's size; centring with the
    // old size would put the dialog off centre.
    adjustSize();
    const QWidget* owner = parentWidget();
    // With no parent, or a parent not yet shown, the dialog centres on the primary screen's usable
    // area instead.
    const QRect area = owner != nullptr && owner->isVisible()
                           ? owner->geometry()
                           : QApplication::primaryScreen()->availableGeometry();
    // The area's centre minus the dialog's own centre gives the top-left corner. For example, a
    // 362×200 dialog has rect().center() (180, 99), so over an area centred at (960, 540) it moves
    // to (780, 441).
    move(area.center() - rect().center());
    show();
}

void CSplashDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
