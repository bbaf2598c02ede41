#pragma once

#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"
#include "platform/ui/widgets/WidgetColor.h"

#include <array>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>

// A blend of a and b: each of red, green and blue is a·(255 − weight)/255 + b·weight/255, each
// product divided on its own; the top byte is 0.
COLORREF BlendColours(COLORREF a, COLORREF b, int weight);

// What the skin can change about drawing in general: a palette of 30 named colours derived from
// the system colours, six fonts, 16 x 16 command images by command id, command names, and an
// off-screen buffer that the menu and window-skin painters share. One per process.
class CLookAndFeel {
public:
    // The colours, in the order of their names (ColourName).
    enum Colour {
        BaseWindow,
        BaseMidtone,
        BaseHighlight,
        BaseText,
        BaseHitext,
        BackNormal,
        BackSelected,
        BackChecked,
        BackCheckedSelected,
        Margin,
        Border,
        Shadow,
        Text,
        TextSelected,
        Disabled,
        TooltipBack,
        TooltipText,
        TooltipBorder,
        TooltipWarnings,
        TaskPanelBack,
        TaskBoxCaptionBack,
        TaskBoxPrimaryBack,
        TaskBoxCaptionText,
        TaskBoxPrimaryText,
        TaskBoxCaptionHover,
        TaskBoxClient,
        LeftPanelBack,
        TopPanelBack,
        ToolBarLocalDictBack,
        ToolBarIeBack,
        ColourCount
    };
    enum Font { Plain, Bold, Underlined, Caption, Italic, BoldItalic, FontCount };

    // Command images are this size.
    static constexpr int kImageSide = 16;

    CLookAndFeel();

    // The skin's name of a colour ("system.base.window"...).
    static const char* ColourName(Colour colour);
    // The blend of the system's button face and window colours with weight 200.
    static COLORREF DefaultDialogBackColour();

    COLORREF GetColour(Colour colour) const { return m_colours[colour]; }
    void SetColour(Colour colour, COLORREF value) { m_colours[colour] = value; }
    // Recalculates the derived colours from the base colours; with keepBase false the base
    // colours are first read from the system. The panel colours become white again.
    void CalculateColours(bool keepBase);

    // The program's default face and pixel height (the "Fonts" profile values).
    void SetDefaultFont(const CString& face, int height);
    const CString& DefaultFace() const { return m_strDefaultFace; }
    int DefaultFontSize() const { return m_nDefaultFontSize; }
    // Makes the six fonts again from face and pixel height; an empty face or a height of 0 takes
    // the default.
    void CreateFonts(const CString& face = CString(), int height = 0);
    const QFont& GetFont(Font font) const { return m_fonts[font]; }
    void SetFont(Font font, const QFont& value) { m_fonts[font] = value; }

    // Appends a 16 x 16 image (scaled when it is not) for the command; returns its index.
    int AddIcon(unsigned commandId, const QImage& icon);
    // Cuts a strip into 16 x 16 images, pixels of maskColour made transparent, and appends them;
    // returns the index of the first, or -1 when the strip holds no whole image.
    int AddMaskedStrip(const QImage& strip, COLORREF maskColour);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // Maps the command to an image index (a later mapping replaces an earlier one).
    void MapImage(unsigned commandId, int index) { m_imageOfCommand[commandId] = index; }
    // The command's image index, -1 when it has none.
    int GetImageIndex(unsigned commandId) const;
    // The image at that index, or a null image.
    QImage GetImage(int index) const;
    // The command's image as an icon; a null icon when it has none.
    QIcon GetCommandIcon(unsigned commandId) const;

    void NameCommand(const CString& name, unsigned commandId) { m_commandOfName[name] = commandId; }
    // The command of a name; else the text read as an unsigned decimal number; else 0.
    unsigned NameToID(const CString& text) const;

    // Forgets the command names and images and releases the back buffer.
    void ResetSkinState();

    // The shared off-screen buffer, at least width x height; it grows and never shrinks, and
    // keeps its old contents.
    QImage& GetBackBuffer(int width, int height);

private:
    std::array<COLORREF, ColourCount> m_colours{};
    std::array<QFont, FontCount> m_fonts;
    CString m_strDefaultFace = "Tahoma";
    int m_nDefaultFontSize = 11;
    std::vector<QImage> m_images;
    std::unordered_map<unsigned, int> m_imageOfCommand;
    std::unordered_map<CString, unsigned> m_commandOfName;
    QImage m_backBuffer;
};
