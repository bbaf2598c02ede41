#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

// The frame above a tree property sheet's page area: an optional caption band with the selected
// node's text, and a message in the page area when the node has no page. An interface with data,
// so that a sheet can bring its own frame window (CTreePropSheet::NewPageFrame).
class CPageFrame {
public:
    CPageFrame() = default;
    CPageFrame(const CPageFrame&) = delete;
    CPageFrame& operator=(const CPageFrame&) = delete;
    virtual ~CPageFrame() = default;

    // Makes the frame's window a child of parent with the object name id.
    virtual bool CreateFrameWindow(QWidget* parent, int id) = 0;
    // The frame's window; null before CreateFrameWindow.
    virtual QWidget* GetFrameWindow() = 0;

    // Each setter repaints only the area its value affects, once the window exists.
    virtual void ShowCaptionBand(bool show);
    virtual void SetCaptionBandHeight(int height);
    virtual void SetCaptionText(const QString& text, const QIcon& icon);
    virtual void SetMessageText(const QString& text);
    // Qt alignment and text flags; centred on one line at first.
    virtual void SetMessageFormat(int format);

    // Paints the band (when shown) and then the message.
    virtual void PaintFrame(QPainter& painter);
    virtual QRect GetMessageRect();
    virtual void PaintMessage(QPainter& painter, const QRect& rect, const QString& text,
                              int format);
    virtual QRect GetCaptionRect();
    virtual void PaintCaption(QPainter& painter, const QRect& rect, const QString& text,
                              const QIcon& icon);

    bool IsCaptionBandShown() const { return m_bShowCaption; }
    int GetCaptionBandHeight() const { return m_nCaptionHeight; }
    const QString& GetCaptionText() const { return m_strCaption; }
    const QString& GetMessageText() const { return m_strMessage; }

protected:
    // The frame window's client rectangle; empty before the window exists.
    QRect ClientRect();
    void Repaint(const QRect& area);

    bool m_bShowCaption = false;
    int m_nCaptionHeight = 0;
    QString m_strCaption;
    QIcon m_icon; // of the caption; may be null
    QString m_strMessage;
    int m_nMessageFormat = Qt::AlignCenter | Qt::TextSingleLine;
};

// The frame the sheet makes by default: a widget in the button-face colour whose caption band
// runs from the inactive caption colour to the page's background, with the icon and the text in
// the caption text colour.
class CPageFrameDefault : public QWidget, public CPageFrame {
    Q_OBJECT

public:
    CPageFrameDefault() = default;

    bool CreateFrameWindow(QWidget* parent, int id) override;
    QWidget* GetFrameWindow() override { return m_bCreated ? this : nullptr; }
    void PaintCaption(QPainter& painter, const QRect& rect, const QString& text,
                      const QIcon& icon) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bCreated = false;
};
