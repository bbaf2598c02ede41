/*
 * Paints a skinned panel from three skin pictures over a colour of the look and feel, and makes
 * the panel's flat command buttons. Derived panels build their buttons through MakeButton and read
 * their images through CommandImage; both use the look and feel shared with the dialog.
 */
#include "lookup/panels/SkinPanel.h"

#include "lookup/skin/IconButton.h"
#include "lookup/skin/SkinManager.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QPaintEvent>
#include <QPainter>

CSkinPanel::CSkinPanel(CLookAndFeel& lookAndFeel, const CSkinManager& skins,
                       const char* imagePrefix, CLookAndFeel::Colour backColour, QWidget* parent)
    : CImageWnd(parent), m_look(lookAndFeel), m_backColour(backColour) {
    // The prefix is joined straight to each part name, so "TopPanel." gives "TopPanel.Left",
    // "TopPanel.Mid" and "TopPanel.Right".
    const CString prefix(imagePrefix);
    SetImage(LeftEnd, skins.WatermarkBitmap(prefix + "Left"));
    SetImage(Middle, skins.WatermarkBitmap(prefix + "Mid"));
    SetImage(RightEnd, skins.WatermarkBitmap(prefix + "Right"));
}

void CSkinPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The colour goes down first, so any picture that is missing or transparent leaves it showing.
    painter.fillRect(event->rect(), ToQColor(m_look.GetColour(m_backColour)));
    const int leftWidth = GetImageSize(LeftEnd).width();
    const int rightWidth = GetImageSize(RightEnd).width();
    DrawImage(LeftEnd, painter, 0, 0);
    // The middle picture fills what the ends leave. For example, a panel 500 wide with ends 10 and
    // 12 wide stretches it from x = 10 over 478 pixels.
    StretchImage(Middle, painter, leftWidth, 0, width() - leftWidth - rightWidth, height());
    DrawImage(RightEnd, painter, width() - rightWidth, 0);
}

CIconButton* CSkinPanel::MakeButton(int id, unsigned commandImage, const QString& tooltip) {
    auto* button = new CIconButton(this);
    // The control id lets dialog code find the button by its id.
    SetControlId(button, id);
    button->setAutoDefault(false);
    button->SetIcon(CommandImage(commandImage));
    button->SetTooltipText(tooltip);
    return button;
}

QImage CSkinPanel::CommandImage(unsigned commandId) const {
    // There are two steps: from the command id to an image index, then from the index to the
    // image.
    return m_look.GetImage(m_look.GetImageIndex(commandId));
}
