#pragma once

#include "lookup/skin/ImageWnd.h"
#include "lookup/skin/LookAndFeel.h"

class CIconButton;
class CSkinManager;

// A panel of the look-up window: the skin's three pictures "<prefix>Left", "<prefix>Mid" and
// "<prefix>Right" over the panel's colour of the look and feel (white unless the skin sets it).
// The left picture sits at the left edge at its own size, the right one at the right edge and the
// middle one is stretched between them; a missing picture leaves the colour. Qt paints a panel
// before its children, so transparent buttons show it through.
class CSkinPanel : public CImageWnd {
    Q_OBJECT

public:
    CSkinPanel(CLookAndFeel& lookAndFeel, const CSkinManager& skins, const char* imagePrefix,
               CLookAndFeel::Colour backColour, QWidget* parent = nullptr);

    CLookAndFeel& LookAndFeel() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

    // A flat button of the panel with the command's image as both icons (none without one) and
    // the tooltip; no button of a panel is the dialog's default button.
    CIconButton* MakeButton(int id, unsigned commandImage, const QString& tooltip);
    // The command's image of the look and feel; a null image when it has none.
    QImage CommandImage(unsigned commandId) const;

private:
    CLookAndFeel& m_look;
    CLookAndFeel::Colour m_backColour;
};
