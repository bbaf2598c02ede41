#pragma once

#include "lookup/skin/CaptionButtons.h"
#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"

#include <array>
#include <optional>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QString>

class CSkinXmlElement;
class QPainter;

// The frame a skin draws around a window in place of the system's: corners, edges, caption band
// and caption buttons cut from one bitmap, a caption text, an optional shape and an optional
// background watermark. Read from a "windowSkin" element; several windows may share one. It holds
// no window: the window hands it its size and state (FrameState) and keeps its own
// CaptionButtons.
class CWindowSkin {
public:
    // The parts, in the skin file's table order. For a button b (CaptionButtons::Button) the
    // normal part is 3b + 12, the hover part 3b + 13 and the pressed part 3b + 14.
    enum Part {
        TopLeft,
        Top,
        TopRight,
        TopLeftIA,
        TopIA,
        TopRightIA,
        LeftTop,
        Left,
        LeftBottom,
        RightTop,
        Right,
        RightBottom,
        BottomLeft,
        Bottom,
        BottomRight,
        System,
        SystemHover,
        SystemDown,
        Minimise,
        MinimiseHover,
        MinimiseDown,
        Maximise,
        MaximiseHover,
        MaximiseDown,
        Close,
        CloseHover,
        CloseDown,
        PartCount
    };
    enum Anchor {
        IconAnchor,
        SystemAnchor,
        MinimiseAnchor,
        MaximiseAnchor,
        CloseAnchor,
        AnchorCount
    };
    enum Align { AlignLeft, AlignCentre, AlignRight };

    // Default thickness of a resize border, and the size of the corner grip at the bottom right.
    static constexpr int kFrameWidth = 4;
    static constexpr int kGripSize = 18;

    // What a window hands over to be painted.
    struct FrameState {
        QSize size;               // the whole window
        bool captionOnly = false; // the band alone (activation and title changes)
        bool active = true;
        QString title;
        QImage icon; // drawn 16 x 16 at the Icon anchor
        CaptionButtons::Button hover = CaptionButtons::None;
        CaptionButtons::Button pressed = CaptionButtons::None;
        bool rightToLeft = false;
    };

    // Thicknesses of the frame around the client area.
    struct FrameSizes {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    CWindowSkin();
    ~CWindowSkin();
    CWindowSkin(const CWindowSkin&) = delete;
    CWindowSkin& operator=(const CWindowSkin&) = delete;

    // Reads a "windowSkin" element; file names are joined to base, images limited to another
    // language than language are skipped. False, with why, when the element is no window skin,
    // an image does not load, or no skin image was given.
    bool Parse(const CSkinXmlElement& element, const CString& base, const CString& language,
               CString& why);

    // "|name1||name2|...": the windows this skin is for.
    const CString& Targets() const { return m_strTargets; }

    FrameSizes Frame() const;
    // The window rectangle of a client rectangle (toClient false), or the reverse.
    QRect CalcWindowRect(const QRect& rect, bool toClient) const;
    // Where a point (window coordinates) of a window of that size lies.
    int HitTest(const QPoint& point, const QSize& size, bool resizable, bool maximised,
                bool rightToLeft) const;
    // The rectangle of an anchor on a window of that size (empty when it is not defined).
    QRect AnchorRect(Anchor anchor, const QSize& size) const;
    bool HasAnchor(Anchor anchor) const { return m_anchors[anchor].defined; }
    bool HasPart(Part part) const { return m_parts[part].defined; }

    // The window's shape at that size: the region's shapes combined, or the whole window.
    QRegion Region(const QSize& size) const;

    // Paints the frame in window coordinates.
    void Paint(QPainter& painter, const FrameState& state) const;
    // Tiles the watermark over the client rectangle from its top-left corner; false when the
    // skin has none.
    bool PaintClientBackground(QPainter& painter, const QRect& client) const;

    const QImage& SkinImage() const { return m_skinImage; }
    const QImage& WatermarkImage() const { return m_watermark; }
    // The part's source rectangle in the skin image (empty when it is not defined).
    QRect PartSource(Part part) const;
    const QFont& CaptionFont() const { return m_caption.font; }
    bool HasCaption() const { return m_caption.defined; }

private:
    struct PartEntry {
        bool defined = false;
        bool stretch = false;
        QRect source;
        QImage image;           // the source cut from the skin image
        mutable QPixmap pixmap; // for tiling, made on first use
    };
    struct AnchorEntry {
        bool defined = false;
        QRect rect; // x or y negative: from the right or bottom edge
    };
    struct Shape {
        enum Type { Rectangle, Ellipse, RoundRect, Unknown };
        Type type = Unknown;
        bool hasRect = false;
        int values[4] = {0, 0, 0, 0}; // x, y, then right and bottom coordinates
        int cornerWidth = 0;
        int cornerHeight = 0;
        CString combine;
    };
    struct Caption {
        bool defined = false;
        int x = 0, y = 0, right = 0, height = 0; // negative x or right: from the right edge
        QFont font;
        COLORREF activeColour = RGB(255, 255, 255);
        COLORREF inactiveColour = RGB(128, 128, 128);
        std::optional<COLORREF> shadowColour;
        std::optional<COLORREF> outlineColour;
        bool caps = false;
        Align align = AlignLeft;
    };

    bool ReadImage(const CSkinXmlElement& image, const CString& base, const CString& language,
                   CString& why);
    void ReadCaption(const CSkinXmlElement& caption);
    void DrawPart(QPainter& painter, Part part, const QPoint& at, int width, bool rtl,
                  bool mirrorPicture = false) const;
    void FillRun(QPainter& painter, Part part, const QRect& run, int width, bool rtl) const;
    void PaintCaptionText(QPainter& painter, const FrameState& state) const;

    CString m_strTargets;
    QImage m_skinImage;
    QImage m_watermark;
    mutable QPixmap m_watermarkTile; // the watermark repeated, made on first use
    std::array<PartEntry, PartCount> m_parts;
    std::array<AnchorEntry, AnchorCount> m_anchors;
    bool m_bHasRegion = false;
    std::vector<Shape> m_shapes;
    Caption m_caption;
    FrameSizes m_resizeBorder{kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth};
};
