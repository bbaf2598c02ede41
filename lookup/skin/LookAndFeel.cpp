/*
 * Builds the shared palette, fonts and command images. The constructor reads the base colours from
 * the system, derives the rest through BlendColours and makes the six fonts from the default face
 * and size; the skin then adds images, maps commands to them and names commands, and
 * ResetSkinState clears those again while keeping colours and fonts. GetBackBuffer hands every
 * caller the same image.
 */
#include "lookup/skin/LookAndFeel.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/SystemColours.h"

#include <algorithm>
#include <cctype>

#include <QPixmap>

namespace {

// Indexed by Colour, so the order must follow the enum; the array length is ColourCount, so extra
// names fail to compile and missing ones are null pointers.
constexpr const char* kColourNames[CLookAndFeel::ColourCount] = {
    "system.base.window",    "system.base.midtone",    "system.base.highlight",
    "system.base.text",      "system.base.hitext",     "system.back.normal",
    "system.back.selected",  "system.back.checked",    "system.back.checked.selected",
    "system.margin",         "system.border",          "system.shadow",
    "system.text",           "system.text.selected",   "system.disabled",
    "tooltip.back",          "tooltip.text",           "tooltip.border",
    "tooltip.warnings",      "taskpanel.back",         "taskbox.caption.back",
    "taskbox.primary.back",  "taskbox.caption.text",   "taskbox.primary.text",
    "taskbox.caption.hover", "taskbox.client",         "leftpanel.back",
    "toppanel.back",         "toolbar_localdict.back", "toolbar_ie.back",
};

} // namespace

COLORREF BlendColours(COLORREF a, COLORREF b, int weight) {
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int first = static_cast<int>(a >> shift & 0xFF);
        const int second = static_cast<int>(b >> shift & 0xFF);
        // Each product is divided on its own and rounded down, so the two parts can lose a unit:
        // channels of 1 and 1 at weight 128 give 0 + 0 = 0. Weight 0 yields a and weight 255
        // yields b; red 255 and 0 at weight 200 give 55.
        const int channel = first * (255 - weight) / 255 + second * weight / 255;
        result |= static_cast<COLORREF>(channel & 0xFF) << shift;
    }
    return result;
}

CLookAndFeel::CLookAndFeel() {
    CalculateColours(false);
    CreateFonts();
}

const char* CLookAndFeel::ColourName(Colour colour) {
    // colour must be below ColourCount.
    return kColourNames[colour];
}

COLORREF CLookAndFeel::DefaultDialogBackColour() {
    return BlendColours(GetSystemColour(SystemColour::ButtonFace),
                        GetSystemColour(SystemColour::Window), 200);
}

void CLookAndFeel::CalculateColours(bool keepBase) {
    auto& c = m_colours;
    if (!keepBase) {
        c[BaseWindow] = GetSystemColour(SystemColour::Window);
        c[BaseMidtone] = GetSystemColour(SystemColour::ButtonFace);
        c[BaseHighlight] = GetSystemColour(SystemColour::Highlight);
        c[BaseText] = GetSystemColour(SystemColour::WindowText);
        c[BaseHitext] = GetSystemColour(SystemColour::HighlightText);
    }
    // The weight is the share of the second colour: BackNormal at 215 is mostly the window colour,
    // Margin at 39 mostly the midtone.
    c[BackNormal] = BlendColours(c[BaseMidtone], c[BaseWindow], 215);
    c[BackSelected] = BlendColours(c[BaseHighlight], c[BaseWindow], 178);
    c[BackChecked] = BlendColours(c[BaseHighlight], c[BaseWindow], 200);
    c[BackCheckedSelected] = BlendColours(c[BaseHighlight], c[BaseWindow], 127);
    c[Margin] = BlendColours(c[BaseMidtone], c[BaseWindow], 39);
    c[Border] = c[BaseHighlight];
    c[Shadow] = BlendColours(c[BaseHighlight], GetSystemColour(SystemColour::ButtonShadow), 200);
    c[Text] = GetSystemColour(SystemColour::MenuText);
    c[TextSelected] = GetSystemColour(SystemColour::MenuText);
    c[Disabled] = GetSystemColour(SystemColour::GrayText);
    c[TooltipBack] = GetSystemColour(SystemColour::InfoBack);
    c[TooltipText] = GetSystemColour(SystemColour::InfoText);
    // Blending with 0, black, at weight 100 darkens the tooltip background by about 39 percent.
    c[TooltipBorder] = BlendColours(c[TooltipBack], 0, 100);
    c[TooltipWarnings] = 0x404040;
    // These task and panel colours are fixed values, set again on every call, so they overwrite
    // anything SetColour gave them.
    c[TaskPanelBack] = 0xE6A17A;
    c[TaskBoxCaptionBack] = 0xFFFAFA;
    c[TaskBoxPrimaryBack] = 0xC7571E;
    c[TaskBoxCaptionText] = 0xD95D22;
    c[TaskBoxPrimaryText] = 0xFFFFFF;
    c[TaskBoxCaptionHover] = 0xFF8F54;
    c[TaskBoxClient] = 0xF7DFD6;
    c[LeftPanelBack] = 0xFFFFFF;
    c[TopPanelBack] = 0xFFFFFF;
    c[ToolBarLocalDictBack] = 0xFFFFFF;
    c[ToolBarIeBack] = 0xFFFFFF;
}

void CLookAndFeel::SetDefaultFont(const CString& face, int height) {
    m_strDefaultFace = face;
    m_nDefaultFontSize = height;
}

void CLookAndFeel::CreateFonts(const CString& face, int height) {
    const QString family = ResolveFontFamily(ToQString(face.IsEmpty() ? m_strDefaultFace : face));
    // A negative height also takes the default.
    const int pixels = height > 0 ? height : m_nDefaultFontSize;
    const auto make = [&family](int size, bool bold, bool italic, bool underline) {
        QFont font(family);
        font.setPixelSize(size);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        font.setItalic(italic);
        font.setUnderline(underline);
        return font;
    };
    m_fonts[Plain] = make(pixels, false, false, false);
    m_fonts[Bold] = make(pixels, true, false, false);
    m_fonts[Underlined] = make(pixels, false, false, true);
    // Caption is bold and 2 pixels taller: 13 pixels with the default 11.
    m_fonts[Caption] = make(pixels + 2, true, false, false);
    m_fonts[Italic] = make(pixels, false, true, false);
    m_fonts[BoldItalic] = make(pixels, true, true, false);
}

int CLookAndFeel::AddIcon(unsigned commandId, const QImage& icon) {
    if (icon.isNull()) {
        // A null icon appends nothing and maps the command to -1, so GetImageIndex then reports no
        // image.
        m_imageOfCommand[commandId] = -1;
        return -1;
    }
    QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    if (image.size() != QSize(kImageSide, kImageSide)) {
        // With the aspect ratio ignored, a 32 x 24 icon is stretched to fill 16 x 16.
        image =
            image.scaled(kImageSide, kImageSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_images.push_back(image);
    const int index = GetImageCount() - 1;
    m_imageOfCommand[commandId] = index;
    return index;
}

int CLookAndFeel::AddMaskedStrip(const QImage& strip, COLORREF maskColour) {
    // Only whole 16-pixel columns count: a 40-pixel strip gives 2 images and its last 8 columns
    // are dropped; rows below the 16th are never read.
    const int count = strip.width() / kImageSide;
    if (count == 0 || strip.height() < kImageSide) {
        return -1;
    }
    const QRgb mask = ToQColor(maskColour).rgb();
    const int first = GetImageCount();
    for (int i = 0; i < count; ++i) {
        QImage image = strip.copy(i * kImageSide, 0, kImageSide, kImageSide)
                           .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < kImageSide; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kImageSide; ++x) {
                // Matches on red, green and blue alone, ignoring alpha, and makes the pixel fully
                // transparent.
                if ((row[x] & 0xFFFFFFu) == (mask & 0xFFFFFFu)) {
                    row[x] = 0;
                }
            }
        }
        m_images.push_back(image);
    }
    // No command is mapped here; the images are reached by index through MapImage.
    return first;
}

int CLookAndFeel::GetImageIndex(unsigned commandId) const {
    const auto found = m_imageOfCommand.find(commandId);
    return found == m_imageOfCommand.end() ? -1 : found->second;
}

QImage CLookAndFeel::GetImage(int index) const {
    // Covers -1 from GetImageIndex as well as indexes past the end.
    return index >= 0 && index < GetImageCount() ? m_images[static_cast<size_t>(index)] : QImage();
}

QIcon CLookAndFeel::GetCommandIcon(unsigned commandId) const {
    const QImage image = GetImage(GetImageIndex(commandId));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

unsigned CLookAndFeel::NameToID(const CString& text) const {
    // A registered name wins even when the text is also a number.
    if (const auto found = m_commandOfName.find(text); found != m_commandOfName.end()) {
        return found->second;
    }
    // "%u": leading white space, an optional sign, then decimal digits.
    const std::string& bytes = text.str();
    size_t at = 0;
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) {
        ++at;
    }
    const bool negative = at < bytes.size() && bytes[at] == '-';
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-')) {
        ++at;
    }
    if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at]))) {
        return 0;
    }
    unsigned value = 0;
    for (; at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])); ++at) {
        value = value * 10 + static_cast<unsigned>(bytes[at] - '0');
    }
    // A minus sign negates in unsigned arithmetic, so "-1" gives the largest unsigned value;
    // digits stop at the first non-digit, so "12ab" gives 12.
    return negative ? 0u - value : value;
}

void CLookAndFeel::ResetSkinState() {
    m_commandOfName.clear();
    m_imageOfCommand.clear();
    m_images.clear();
    // Colours and fonts are kept.
    m_backBuffer = QImage();
}

QImage& CLookAndFeel::GetBackBuffer(int width, int height) {
    if (m_backBuffer.width() < width || m_backBuffer.height() < height) {
        // Each side grows on its own: a 100 x 50 buffer asked for 80 x 60 becomes 100 x 60.
        m_backBuffer = QImage(std::max(width, m_backBuffer.width()),
                              std::max(height, m_backBuffer.height()), QImage::Format_RGB32);
    }
    return m_backBuffer;
}
