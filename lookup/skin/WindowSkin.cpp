/*
 * Loads a window skin from an XML element and uses it to draw and hit-test a custom window frame.
 * Parse reads named parts (rectangles cut from one skin image), anchors for the caption buttons
 * and icon, a window shape, caption text style, and a resize border. Paint then draws the title
 * band, buttons, frame sides and caption text. HitTest and Region give the matching mouse zones
 * and window outline for a given window size. Negative coordinates in anchors, shapes and the
 * caption count back from the right or bottom edge. Each drawing call can be mirrored for
 * right-to-left layouts.
 */
#include "lookup/skin/WindowSkin.h"

#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinPictures.h"
#include "lookup/skin/SkinText.h"
#include "lookup/skin/SkinXml.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/WidgetText.h"

#include <algorithm>
#include <cstdio>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Each name is matched to the Part of the same index. Paint relies on every button's Hover and
// Down entries directly following it.
constexpr const char* kPartNames[CWindowSkin::PartCount] = {
    "TopLeft",    "Top",           "TopRight",     "TopLeftIA", "TopIA",         "TopRightIA",
    "LeftTop",    "Left",          "LeftBottom",   "RightTop",  "Right",         "RightBottom",
    "BottomLeft", "Bottom",        "BottomRight",  "System",    "SystemHover",   "SystemDown",
    "Minimise",   "MinimiseHover", "MinimiseDown", "Maximise",  "MaximiseHover", "MaximiseDown",
    "Close",      "CloseHover",    "CloseDown",
};
constexpr const char* kAnchorNames[CWindowSkin::AnchorCount] = {"Icon", "System", "Minimise",
                                                                "Maximise", "Close"};

// Up to four integers as "%i,%i,%i,%i" reads them; values left unread stay 0.
void ScanIntegers(const CString& text, int (&values)[4]) {
    // sscanf stops at the first field it cannot read. %i takes a 0x prefix as hexadecimal and a
    // leading 0 as octal.
    std::sscanf(text.GetString(), "%i,%i,%i,%i", &values[0], &values[1], &values[2], &values[3]);
}

// An element's "rect" (x, y, width, height) or else "point" (x, y); none without either.
std::optional<std::array<int, 4>> ReadRectValues(const CSkinXmlElement& element) {
    int values[4] = {0, 0, 0, 0};
    if (const auto* rect = element.FindAttribute("rect")) {
        ScanIntegers(rect->m_strValue, values);
    } else if (const auto* point = element.FindAttribute("point")) {
        ScanIntegers(point->m_strValue, values);
        // A point carries no size, so width and height are forced to 0 even if more numbers
        // follow.
        values[2] = values[3] = 0;
    } else {
        return std::nullopt;
    }
    return std::array<int, 4>{values[0], values[1], values[2], values[3]};
}

bool ReadDecimal(const CString& text, unsigned long& value) {
    return std::sscanf(text.GetString(), "%lu", &value) == 1;
}

// The smallest side of the tile that client backgrounds are painted with.
constexpr int kMinimumTileSide = 256;

// Reflects a rectangle across a window of the given width. With width 200, a rect at x 10 and
// width 30 moves to x 160.
QRect Mirrored(const QRect& rect, int width, bool rtl) {
    return rtl ? QRect(width - rect.x() - rect.width(), rect.y(), rect.width(), rect.height())
               : rect;
}

} // namespace

CWindowSkin::CWindowSkin() = default;
CWindowSkin::~CWindowSkin() = default;

bool CWindowSkin::Parse(const CSkinXmlElement& element, const CString& base,
                        const CString& language, CString& why) {
    if (!element.HasName("windowSkin")) {
        why = Cp936Text("不是 windowSkin 元素");
        return false;
    }
    for (const auto& child : element.Children()) {
        if (child->HasName("target")) {
            const CString window = child->AttributeText("window");
            if (!window.IsEmpty()) {
                // Each target is wrapped in bars, so a search for "|name|" matches whole window
                // names only.
                m_strTargets += "|" + window + "|";
            }
        } else if (child->HasName("parts")) {
            for (const auto& part : child->Children()) {
                const auto rect = ReadRectValues(*part);
                // Non-part children, and parts with neither rect nor point, are skipped.
                if (!part->HasName("part") || !rect) {
                    continue;
                }
                const CString name = part->AttributeText("name");
                for (int i = 0; i < PartCount; ++i) {
                    if (name.CompareNoCase(kPartNames[i]) == 0) {
                        PartEntry& entry = m_parts[static_cast<size_t>(i)];
                        entry.defined = true;
                        // Sizes are at least 1, so a part given as a point becomes a 1×1 source. A
                        // later part of the same name replaces an earlier one.
                        entry.source = QRect((*rect)[0], (*rect)[1], std::max((*rect)[2], 1),
                                             std::max((*rect)[3], 1));
                        // The mode test is case-sensitive; any other mode makes FillRun tile the
                        // picture.
                        entry.stretch = part->AttributeText("mode") == "stretch";
                    }
                }
            }
        } else if (child->HasName("anchors")) {
            for (const auto& anchor : child->Children()) {
                const auto rect = ReadRectValues(*anchor);
                const CString name = anchor->AttributeText("name");
                // Anchors without a rect or point are ignored; their size is kept as given, even
                // empty.
                for (int i = 0; i < AnchorCount && rect; ++i) {
                    if (name.CompareNoCase(kAnchorNames[i]) == 0) {
                        m_anchors[static_cast<size_t>(i)] = {
                            true, QRect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3])};
                    }
                }
            }
        } else if (child->HasName("region")) {
            // A region element turns shaping on even when it holds no shapes. Each region element
            // discards the shapes of an earlier one.
            m_bHasRegion = true;
            m_shapes.clear();
            for (const auto& shapeElement : child->Children()) {
                Shape shape;
                const CString type = shapeElement->AttributeText("type");
                // The type names are case-sensitive; Unknown shapes are stored but skipped by
                // Region.
                shape.type = type == "rectangle"   ? Shape::Rectangle
                             : type == "ellipse"   ? Shape::Ellipse
                             : type == "roundRect" ? Shape::RoundRect
                                                   : Shape::Unknown;
                if (const auto rect = ReadRectValues(*shapeElement)) {
                    shape.hasRect = true;
                    std::copy(rect->begin(), rect->end(), shape.values);
                }
                // Missing or unreadable corner sizes leave the Shape's values as they were.
                std::sscanf(shapeElement->AttributeText("size").GetString(), "%i,%i",
                            &shape.cornerWidth, &shape.cornerHeight);
                shape.combine = shapeElement->AttributeText("combine");
                m_shapes.push_back(shape);
            }
        } else if (child->HasName("caption")) {
            ReadCaption(*child);
        } else if (child->HasName("image")) {
            if (!ReadImage(*child, base, language, why)) {
                return false;
            }
        } else if (child->HasName("resizeBorder")) {
            if (const auto rect = ReadRectValues(*child)) {
                m_resizeBorder = {(*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]};
            }
        }
    }
    // The skin image may appear anywhere among the children, because parts are only cut from it
    // after the loop.
    if (m_skinImage.isNull()) {
        why = Cp936Text("没有皮肤图像");
        return false;
    }
    for (PartEntry& entry : m_parts) {
        if (entry.defined) {
            entry.image = m_skinImage.copy(entry.source);
        }
    }
    return true;
}

bool CWindowSkin::ReadImage(const CSkinXmlElement& image, const CString& base,
                            const CString& language, CString& why) {
    const CString imageLanguage = image.AttributeText("language");
    // An image for another language is skipped without error. One with no language attribute
    // applies to every language.
    if (!imageLanguage.IsEmpty() && imageLanguage.CompareNoCase(language) != 0) {
        return true;
    }
    QImage bitmap;
    const CString path = image.AttributeText("path");
    // A path takes precedence over a res number.
    if (!path.IsEmpty()) {
        CString file;
        if (!ResolveSkinFile(base, path, file, why)) {
            return false;
        }
        bitmap = LoadBitmapFile(file, why);
    } else {
        unsigned long number = 0;
        if (!ReadDecimal(image.AttributeText("res"), number)) {
            why = Cp936Text("图像既没有路径也没有位图编号");
            return false;
        }
        bitmap = ProgramBitmap(static_cast<unsigned>(number));
        if (bitmap.isNull()) {
            why = Cp936Text("程序中没有这个编号的位图：") + CString(std::to_string(number));
        }
    }
    if (bitmap.isNull()) {
        return false;
    }
    CString type = image.AttributeText("type");
    type.MakeLower();
    // Type is compared lower-cased. Alpha images are dropped, and any other type, empty included,
    // becomes the skin image, replacing an earlier one.
    if (type == "watermark" || type == "water") {
        m_watermark = bitmap;
    } else if (type != "alpha") {
        m_skinImage = bitmap;
    }
    return true;
}

void CWindowSkin::ReadCaption(const CSkinXmlElement& caption) {
    if (const auto rect = ReadRectValues(caption)) {
        m_caption.defined = true;
        m_caption.x = (*rect)[0];
        m_caption.y = (*rect)[1];
        // The third value is the caption's right edge, not its width; the fourth is its height.
        m_caption.right = (*rect)[2];
        m_caption.height = (*rect)[3];
    }
    bool fontMade = false;
    const CString face = caption.AttributeText("fontFace");
    if (!face.IsEmpty()) {
        const CString sizeText = caption.AttributeText("fontSize");
        int size = 13;
        std::sscanf(sizeText.GetString(), "%i", &size);
        CString weightText = caption.AttributeText("fontWeight");
        int weight = 700;
        if (weightText.CompareNoCase("bold") == 0) {
            weight = 700;
        } else if (weightText.CompareNoCase("normal") == 0) {
            weight = 400;
        } else {
            std::sscanf(weightText.GetString(), "%i", &weight);
        }
        QFont font(ResolveFontFamily(ToQString(face)));
        // A size containing "pt" is in tenths of a point, so "90pt" gives 9 points. Otherwise it
        // is pixels with the sign dropped, so "-12" gives 12.
        if (ContainsNoCase(sizeText, "pt") >= 0) {
            font.setPointSizeF(std::max(size, 1) / 10.0); // tenths of a point
        } else {
            font.setPixelSize(std::max(std::abs(size), 1));
        }
        // Weights not named bold or normal are read as numbers (700 when unreadable) and clamped
        // to Qt's 1 to 1000 scale.
        font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
        m_caption.font = font;
        fontMade = true;
    }
    ReadSkinColour(caption.AttributeText("colour"), m_caption.activeColour);
    ReadSkinColour(caption.AttributeText("inactiveColour"), m_caption.inactiveColour);
    COLORREF colour = 0;
    if (ReadSkinColour(caption.AttributeText("shadowColour"), colour)) {
        m_caption.shadowColour = colour;
    }
    if (ReadSkinColour(caption.AttributeText("outlineColour"), colour)) {
        m_caption.outlineColour = colour;
    }
    // Any non-empty caps value, whatever it says, turns capitals on.
    if (!caption.AttributeText("caps").IsEmpty()) {
        m_caption.caps = true;
    }
    const CString align = caption.AttributeText("align");
    if (align.CompareNoCase("left") == 0) {
        m_caption.align = AlignLeft;
    } else if (align.CompareNoCase("center") == 0) {
        m_caption.align = AlignCentre;
    } else if (align.CompareNoCase("right") == 0) {
        m_caption.align = AlignRight;
    }
    // A caption with a rect but no face gets the system title font. Without either, the font is
    // left as it was.
    if (m_caption.defined && !fontMade) {
        m_caption.font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    }
}

CWindowSkin::FrameSizes CWindowSkin::Frame() const {
    const auto height = [this](Part part) {
        return HasPart(part) ? m_parts[part].source.height() : 0;
    };
    const auto width = [this](Part part) {
        return HasPart(part) ? m_parts[part].source.width() : 0;
    };
    // Missing parts count as 0. Top and bottom take the tallest of their three parts, and the
    // inactive variants are not considered.
    return {width(Left), std::max({height(TopLeft), height(Top), height(TopRight)}), width(Right),
            std::max({height(BottomLeft), height(Bottom), height(BottomRight)})};
}

QRect CWindowSkin::CalcWindowRect(const QRect& rect, bool toClient) const {
    const FrameSizes frame = Frame();
    const int sign = toClient ? 1 : -1;
    // For example, with a frame of 4, 24, 4, 4, the rect 0,0 200×100 maps to the client rect 4,24
    // 192×72; false reverses the adjustment.
    return rect.adjusted(sign * frame.left, sign * frame.top, -sign * frame.right,
                         -sign * frame.bottom);
}

QRect CWindowSkin::AnchorRect(Anchor anchor, const QSize& size) const {
    const AnchorEntry& entry = m_anchors[anchor];
    if (!entry.defined) {
        return {};
    }
    QRect rect = entry.rect;
    // Only the position is adjusted. With x -30 and width 200, the anchor starts at 170.
    rect.moveLeft(rect.x() < 0 ? rect.x() + size.width() : rect.x());
    rect.moveTop(rect.y() < 0 ? rect.y() + size.height() : rect.y());
    return rect;
}

QRect CWindowSkin::PartSource(Part part) const {
    return HasPart(part) ? m_parts[part].source : QRect();
}

int CWindowSkin::HitTest(const QPoint& point, const QSize& size, bool resizable, bool maximised,
                         bool rightToLeft) const {
    const int W = size.width();
    const int H = size.height();
    // Only the button test uses the mirrored x, W - x. The resize, caption and client zones below
    // use the point unmirrored.
    const QPoint buttonPoint(rightToLeft ? W - point.x() : point.x(), point.y());
    constexpr std::pair<Anchor, int> kButtons[] = {{SystemAnchor, HTSYSMENU},
                                                   {MinimiseAnchor, HTMINBUTTON},
                                                   {MaximiseAnchor, HTMAXBUTTON},
                                                   {CloseAnchor, HTCLOSE}};
    for (const auto& [anchor, code] : kButtons) {
        // Buttons are tested before any border, so a button inside the resize border still wins.
        if (HasAnchor(anchor) && AnchorRect(anchor, size).contains(buttonPoint)) {
            return code;
        }
    }
    const int x = point.x();
    const int y = point.y();
    if (resizable && !maximised) {
        const FrameSizes& border = m_resizeBorder;
        const bool inTop = y < border.top;
        const bool aboveBottom = y < H - border.bottom;
        // The bottom-right grip square takes precedence over the side and bottom strips.
        if (x >= W - kGripSize && y >= H - kGripSize) {
            return HTBOTTOMRIGHT;
        }
        if (x < border.left) {
            // The corner zones are the overlaps of a side strip with the top or bottom strip.
            return inTop ? HTTOPLEFT : aboveBottom ? HTLEFT : HTBOTTOMLEFT;
        }
        if (x >= W - border.right) {
            return inTop ? HTTOPRIGHT : aboveBottom ? HTRIGHT : HTBOTTOMRIGHT;
        }
        if (inTop) {
            return HTTOP;
        }
        if (!aboveBottom) {
            return HTBOTTOM;
        }
    }
    const QRect client = CalcWindowRect(QRect(0, 0, W, H), true);
    // Anything above the client area that is not a button or resize zone counts as caption, even
    // beside the title.
    if (y < client.top()) {
        return HTCAPTION;
    }
    return client.contains(point) ? HTCLIENT : HTBORDER;
}

QRegion CWindowSkin::Region(const QSize& size) const {
    const int W = size.width();
    const int H = size.height();
    // The whole window, one pixel wider and higher: shapes give right and bottom as coordinates
    // that the region leaves out.
    const QRect whole(0, 0, W + 1, H + 1);
    if (!m_bHasRegion) {
        return whole;
    }
    std::optional<QRegion> result;
    for (const Shape& shape : m_shapes) {
        QRect rect = whole;
        if (shape.hasRect) {
            // Negative values count from the far edge with an extra 2. With W 200, a right of -1
            // gives 201, whose exclusive form below reaches column 200, the last column of whole.
            const int left = shape.values[0] < 0 ? shape.values[0] + W + 2 : shape.values[0];
            const int top = shape.values[1] < 0 ? shape.values[1] + H + 2 : shape.values[1];
            const int right = shape.values[2] < 0 ? shape.values[2] + W + 2 : shape.values[2];
            const int bottom = shape.values[3] < 0 ? shape.values[3] + H + 2 : shape.values[3];
            // Shape right and bottom are exclusive, hence the -1 on each.
            rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
        QRegion region;
        switch (shape.type) {
        case Shape::Rectangle:
            // Normalising lets reversed corners still describe the same area.
            region = QRegion(rect.normalized());
            break;
        case Shape::Ellipse:
            region = QRegion(rect.normalized(), QRegion::Ellipse);
            break;
        case Shape::RoundRect: {
            QPainterPath path;
            // The size attribute gives the corner ellipse's width and height, so halving gives the
            // radii.
            path.addRoundedRect(QRectF(rect.normalized()), shape.cornerWidth / 2.0,
                                shape.cornerHeight / 2.0);
            region = QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
            break;
        }
        case Shape::Unknown:
            continue;
        }
        // The first usable shape starts the region, whatever its combine value. Unrecognised
        // combine values leave the result unchanged.
        if (!result) {
            result = region;
        } else if (shape.combine == "and") {
            *result &= region;
        } else if (shape.combine == "copy") {
            *result = region;
        } else if (shape.combine == "diff") {
            *result -= region;
        } else if (shape.combine == "or") {
            *result |= region;
        } else if (shape.combine == "xor") {
            *result ^= region;
        }
    }
    // When there are no usable shapes, the whole window is used.
    return result.value_or(QRegion(whole));
}

void CWindowSkin::DrawPart(QPainter& painter, Part part, const QPoint& at, int width, bool rtl,
                           bool mirrorPicture) const {
    const PartEntry& entry = m_parts[part];
    // The part is drawn at its own source size. In right-to-left mode the whole rectangle is
    // reflected, and mirrorPicture also flips the picture itself.
    const QRect target = Mirrored(QRect(at, entry.source.size()), width, rtl);
    painter.drawImage(target.topLeft(),
                      mirrorPicture ? entry.image.mirrored(true, false) : entry.image);
}

void CWindowSkin::FillRun(QPainter& painter, Part part, const QRect& run, int width,
                          bool rtl) const {
    const PartEntry& entry = m_parts[part];
    // Undefined parts and empty runs draw nothing.
    if (!entry.defined || run.width() <= 0 || run.height() <= 0) {
        return;
    }
    const QRect target = Mirrored(run, width, rtl);
    if (entry.stretch) {
        painter.drawImage(target, entry.image);
        return;
    }
    if (entry.pixmap.isNull()) {
        // The pixmap is converted once and cached on the entry for later tiled runs.
        entry.pixmap = QPixmap::fromImage(entry.image);
    }
    painter.drawTiledPixmap(target, entry.pixmap);
}

void CWindowSkin::Paint(QPainter& painter, const FrameState& state) const {
    const int W = state.size.width();
    const int H = state.size.height();
    const bool rtl = state.rightToLeft;
    const bool inactive = !state.active;
    // The title band is as tall as the tallest top part.
    const int band = Frame().top;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QRegion bandClip(0, 0, W, band);

    // The caption buttons first; what they cover is left alone by the rest of the band.
    constexpr std::pair<Anchor, Part> kButtons[] = {{SystemAnchor, System},
                                                    {MinimiseAnchor, Minimise},
                                                    {MaximiseAnchor, Maximise},
                                                    {CloseAnchor, Close}};
    // b doubles as the CaptionButtons::Button value, so the buttons must keep the order 1 to 4
    // from System to Close.
    for (int b = 1; b <= 4; ++b) {
        const auto [anchor, normal] = kButtons[b - 1];
        if (!HasAnchor(anchor)) {
            continue;
        }
        const auto button = static_cast<CaptionButtons::Button>(b);
        // Hover plus pressed selects the Down picture, and hover alone selects Hover. Pressed
        // without hover draws the normal picture.
        const Part part =
            static_cast<Part>(state.hover == button && state.pressed == button ? normal + 2
                              : state.hover == button                          ? normal + 1
                                                                               : normal);
        const QRect place = Mirrored(AnchorRect(anchor, state.size), W, rtl);
        if (HasPart(part)) {
            // The picture is cut from the skin image at the part's top-left but with the anchor's
            // size.
            QImage picture = m_skinImage.copy(QRect(m_parts[part].source.topLeft(), place.size()));
            if (rtl && anchor == CloseAnchor && HasPart(Top)) {
                picture = picture.mirrored(true, false);
            }
            painter.setClipRegion(bandClip);
            painter.drawImage(place.topLeft(), picture);
            // Removing the button from the clip keeps the corners and top run from painting over
            // it.
            bandClip -= place;
        }
    }
    painter.setClipRegion(bandClip);

    // Band corners and the top run between them.
    const Part leftCorner = inactive && HasPart(TopLeftIA) ? TopLeftIA : TopLeft;
    const Part rightCorner = inactive && HasPart(TopRightIA) ? TopRightIA : TopRight;
    int runLeft = 0;
    int runRight = W;
    int leftColumnTop = 0;
    int rightColumnTop = 0;
    // The corners fix where the top run begins and ends and where each side column starts. Without
    // a corner, the run reaches the window edge.
    if (HasPart(leftCorner)) {
        DrawPart(painter, leftCorner, QPoint(0, 0), W, rtl);
        runLeft = m_parts[leftCorner].source.width();
        leftColumnTop = m_parts[leftCorner].source.height();
    }
    if (HasPart(rightCorner)) {
        const QSize corner = m_parts[rightCorner].source.size();
        DrawPart(painter, rightCorner, QPoint(W - corner.width(), 0), W, rtl);
        runRight = W - corner.width();
        rightColumnTop = corner.height();
    }
    const Part top = inactive && HasPart(TopIA) ? TopIA : Top;
    if (HasPart(top)) {
        FillRun(painter, top, QRect(runLeft, 0, runRight - runLeft, m_parts[top].source.height()),
                W, rtl);
    }

    // A caption-only paint leaves the sides and bottom untouched. The full paint draws them with
    // clipping off.
    if (!state.captionOnly) {
        painter.setClipping(false);
        int leftColumnBottom = H;
        int rightColumnBottom = H;
        int bottomLeft = 0;
        int bottomRight = W;
        if (HasPart(BottomLeft)) {
            const QSize corner = m_parts[BottomLeft].source.size();
            DrawPart(painter, BottomLeft, QPoint(0, H - corner.height()), W, rtl);
            leftColumnBottom = H - corner.height();
            bottomLeft = corner.width();
        }
        if (HasPart(BottomRight)) {
            const QSize corner = m_parts[BottomRight].source.size();
            DrawPart(painter, BottomRight, QPoint(W - corner.width(), H - corner.height()), W, rtl);
            rightColumnBottom = H - corner.height();
            bottomRight = W - corner.width();
        }
        // LeftTop and RightTop begin their columns, LeftBottom and RightBottom end them.
        const auto column = [&](Part first, Part last, bool leftSide, int& from, int& to) {
            const auto xOf = [&](Part part) {
                return leftSide ? 0 : W - m_parts[part].source.width();
            };
            if (HasPart(first)) {
                DrawPart(painter, first, QPoint(xOf(first), from), W, rtl);
                from += m_parts[first].source.height();
            }
            if (HasPart(last)) {
                to -= m_parts[last].source.height();
                DrawPart(painter, last, QPoint(xOf(last), to), W, rtl);
            }
        };
        column(LeftTop, LeftBottom, true, leftColumnTop, leftColumnBottom);
        column(RightTop, RightBottom, false, rightColumnTop, rightColumnBottom);
        if (HasPart(Left)) {
            // For example, with a 24-high corner, a 10-high LeftTop, H 300, a 4-high BottomLeft
            // and a 6-high LeftBottom, Left fills from 34 to 290, 256 pixels.
            FillRun(painter, Left,
                    QRect(0, leftColumnTop, m_parts[Left].source.width(),
                          leftColumnBottom - leftColumnTop),
                    W, rtl);
        }
        if (HasPart(Right)) {
            FillRun(painter, Right,
                    QRect(W - m_parts[Right].source.width(), rightColumnTop,
                          m_parts[Right].source.width(), rightColumnBottom - rightColumnTop),
                    W, rtl);
        }
        if (HasPart(Bottom)) {
            const int height = m_parts[Bottom].source.height();
            FillRun(painter, Bottom,
                    QRect(bottomLeft, H - height, bottomRight - bottomLeft, height), W, rtl);
        }
        // Restores the band clip, so the icon and caption text stay out of the buttons.
        painter.setClipRegion(bandClip);
    }

    if (HasAnchor(IconAnchor) && !state.icon.isNull()) {
        // The icon is scaled into a 16×16 square at the anchor's top-left.
        const QRect place =
            Mirrored(QRect(AnchorRect(IconAnchor, state.size).topLeft(), QSize(16, 16)), W, rtl);
        painter.drawImage(place, state.icon);
    }
    PaintCaptionText(painter, state);
    painter.restore();
}

void CWindowSkin::PaintCaptionText(QPainter& painter, const FrameState& state) const {
    if (!m_caption.defined || state.title.isEmpty()) {
        return;
    }
    const int W = state.size.width();
    const QString text = m_caption.caps ? state.title.toUpper() : state.title;
    // Negative left or right edges count back from the window's right side.
    const int left = m_caption.x < 0 ? m_caption.x + W : m_caption.x;
    const int right = m_caption.right < 0 ? m_caption.right + W : m_caption.right;
    const int top = m_caption.y;
    const int bottom = m_caption.y + m_caption.height;
    const QFontMetrics metrics(m_caption.font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    int x = left + 1;
    if (m_caption.align == AlignCentre) {
        // For example, left 30, right 170 and a text 60 wide give x 70. Left and right alignment
        // keep a 1-pixel inset.
        x = (left + right) / 2 - textWidth / 2;
    } else if (m_caption.align == AlignRight) {
        x = right - textWidth - 1;
    }
    // Text never starts left of the inset, so an overlong title is cut on the right by the clip.
    x = std::max(x, left + 1);
    const int y = (top + bottom) / 2 - textHeight / 2;

    const QRect clip =
        Mirrored(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), W, state.rightToLeft);
    // The clip is intersected with the current band clip, so the text also avoids the buttons.
    painter.setClipRegion(clip, Qt::IntersectClip);
    painter.setFont(m_caption.font);
    const auto drawAt = [&](int dx, int dy, COLORREF colour) {
        painter.setPen(ToQColor(colour));
        const QRect cell =
            Mirrored(QRect(x + dx, y + dy, textWidth, textHeight), W, state.rightToLeft);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    // A shadow takes precedence over an outline. The outline draws the text at all eight
    // neighbouring offsets.
    if (m_caption.shadowColour) {
        drawAt(1, 1, *m_caption.shadowColour);
    } else if (m_caption.outlineColour) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) {
                    drawAt(dx, dy, *m_caption.outlineColour);
                }
            }
        }
    }
    // The main text is drawn last, so it lies on top of the shadow or outline.
    drawAt(0, 0, state.active ? m_caption.activeColour : m_caption.inactiveColour);
}

bool CWindowSkin::PaintClientBackground(QPainter& painter, const QRect& client) const {
    // False means nothing was painted, because the skin has no watermark.
    if (m_watermark.isNull()) {
        return false;
    }
    if (m_watermarkTile.isNull()) {
        // A tile of whole copies at least kMinimumTileSide wide and high: far fewer blits for a
        // small watermark, the same pattern.
        const int across = (kMinimumTileSide + m_watermark.width() - 1) / m_watermark.width();
        // For a 100×60 watermark, across is 3 and down is 5, so the tile is 300×300. The tile is
        // built once and cached.
        const int down = (kMinimumTileSide + m_watermark.height() - 1) / m_watermark.height();
        QImage tile(m_watermark.width() * across, m_watermark.height() * down,
                    m_watermark.format());
        QPainter tilePainter(&tile);
        tilePainter.drawTiledPixmap(tile.rect(), QPixmap::fromImage(m_watermark));
        tilePainter.end();
        m_watermarkTile = QPixmap::fromImage(tile);
    }
    painter.drawTiledPixmap(client, m_watermarkTile);
    return true;
}
