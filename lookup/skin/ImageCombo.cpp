/*
 * Gives the combo box an item delegate that draws every row itself at a fixed height: the item's
 * data picks a command image through CommandImageOf and the look-and-feel's command-to-image map,
 * drawn beside the text in the bold font.
 */
#include "lookup/skin/ImageCombo.h"

#include "lookup/skin/LookAndFeel.h"
#include "platform/ui/widgets/SystemColours.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kItemHeight = 18;
constexpr int kTextLeft = 20;

// Draws the items of the list and of the closed box alike.
class ImageComboDelegate : public QStyledItemDelegate {
public:
    explicit ImageComboDelegate(CImageCombo& combo) : QStyledItemDelegate(&combo), combo_(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& /*option*/,
                   const QModelIndex& /*index*/) const override {
        // The width does not depend on the item; each row is 18 pixels high.
        return {1024, kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        if (combo_.layoutDirection() == Qt::RightToLeft) {
            painter->setLayoutDirection(Qt::RightToLeft);
        }
        const QRect r = option.rect;
        // Disabled wins over selected: a disabled box fills every row with the button face.
        painter->fillRect(r, ToQColor(GetSystemColour(!combo_.isEnabled() ? SystemColour::ButtonFace
                                                      : selected          ? SystemColour::Highlight
                                                                          : SystemColour::Window)));
        const CLookAndFeel& look = combo_.LookAndFeel();
        const QImage image = look.GetImage(
            look.GetImageIndex(CImageCombo::CommandImageOf(index.data(Qt::UserRole).toUInt())));
        if (!image.isNull()) {
            painter->setOpacity(selected ? 0.5 : 1.0);
            // Drawn at 16 x 16, one pixel inside the row's top-left corner.
            painter->drawImage(QRect(r.left() + 1, r.top() + 1, 16, 16), image);
            painter->setOpacity(1.0);
        }
        painter->setPen(ToQColor(
            GetSystemColour(selected ? SystemColour::HighlightText : SystemColour::MenuText)));
        painter->setFont(look.GetFont(CLookAndFeel::Bold));
        painter->drawText(
            QRect(r.left() + kTextLeft, r.top(), r.width() - kTextLeft - 2, r.height()),
            Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        painter->restore();
    }

private:
    const CImageCombo& combo_;
};

} // namespace

CImageCombo::CImageCombo(const CLookAndFeel& lookAndFeel, QWidget* parent)
    : CComboBox(parent), m_look(lookAndFeel) {
    setEditable(false);
    // The delegate is parented to the combo box, so Qt deletes it with the box.
    setItemDelegate(new ImageComboDelegate(*this));
}

unsigned CImageCombo::CommandImageOf(unsigned itemData) {
    // Ranges by item data: 0 to 1999 gives 5001, 2000 to 2999 gives 5002, 3000 and more gives
    // 5003.
    return itemData <= 1999 ? 5001 : itemData <= 2999 ? 5002 : 5003;
}

QWidget* CImageCombo::DropDownWindow() const {
    return view()->window();
}
