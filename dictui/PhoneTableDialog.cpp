/*
 * Builds a modeless chart that pairs each key of the phonetic code table with the same character
 * drawn in the phonetic font, and shows or hides it beside an owner window. The constructor lays
 * the pairs out column by column in a grid of kColumnPairs key-and-symbol pairs. ToggleBeside
 * either hides the chart or shows it and moves it next to its owner.
 */
#include "dictui/PhoneTableDialog.h"

#include "dictui/core/PhoneticChart.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int kColumnPairs = 3; // key and symbol pairs side by side
constexpr int kSymbolPixels = 16;

} // namespace

CPhoneTableDlg::CPhoneTableDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("音标键位对照表"));
    QFont phonetic(QStringLiteral("ReZuredoro"));
    phonetic.setPixelSize(kSymbolPixels);
    auto* grid = new QGridLayout(this);
    const std::vector<char> keys = dictui::PhoneticChartKeys(dictui::PhoneticCodeTable());
    // Rounds up, so the last column may be shorter. For example, 26 keys give (26 + 2) / 3 = 9
    // rows, and the columns hold 9, 9 and 8 pairs. With no keys the loop never runs, so the zero
    // row count is never used with %.
    const int rows = (static_cast<int>(keys.size()) + kColumnPairs - 1) / kColumnPairs;
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString code = QString(QChar::fromLatin1(keys[i]));
        // Fills down a column before moving right. With 9 rows, index 10 lands in row 1 of pair 1,
        // which is grid columns 2 and 3.
        const int row = static_cast<int>(i) % rows;
        const int column = static_cast<int>(i) / rows * 2;
        auto* key = new QLabel(code, this);
        key->setObjectName(QStringLiteral("key"));
        // Both labels hold the same character, and only the font differs, so the symbol label
        // shows the glyph the phonetic font draws for that key.
        auto* symbol = new QLabel(code, this);
        symbol->setObjectName(QStringLiteral("symbol"));
        symbol->setFont(phonetic);
        grid->addWidget(key, row, column, Qt::AlignRight);
        grid->addWidget(symbol, row, column + 1, Qt::AlignLeft);
    }
}

void CPhoneTableDlg::ToggleBeside(const QWidget& owner) {
    if (isVisible()) {
        hide();
        return;
    }
    showNormal();
    const QRect frame = owner.frameGeometry();
    // Only the position changes, so the dialog keeps its size. Its left edge is x + width of the
    // owner's frame, and its top matches the owner's top.
    move(frame.x() + frame.width(), frame.y());
}
