#pragma once

#include "lookup/panels/SkinPanel.h"

#include <functional>
#include <span>

class CIconButton;
class LookupPanelHost;
class QProgressBar;

// Reads the top panel's word box in code page 936; false when the code page cannot hold it.
using WordBoxReader = std::function<bool(CString& word)>;

// One button of a toolbar panel: its control id, command image and tooltip (UTF-8).
struct ToolBarButton {
    int id;
    unsigned commandImage;
    const char* tooltip;
};

// A toolbar above one of the result areas: its buttons in a row at x = 4, 24, 44 ..., y = 3,
// 16 x 16 pixels, drawing transparently over the panel. Button 1201, first in both toolbars,
// shows or hides the left panel; its image (5005 shown, 5004 hidden) follows the main dialog's
// flag after each click and whenever the toolbar is shown.
class CToolBarPanel : public CSkinPanel {
    Q_OBJECT

public:
    static constexpr int kToggleLeftPanel = 1201;
    static constexpr int kButtonTop = 3;
    static constexpr int kButtonSide = 16;
    static constexpr int kButtonGap = 4;

    // The x of button i.
    static constexpr int ButtonLeft(int index) {
        return kButtonGap + index * (kButtonSide + kButtonGap);
    }

    // Runs the command of a button of this toolbar, as its click does.
    void OnCommand(int id);

protected:
    CToolBarPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel, const CSkinManager& skins,
                  const char* imagePrefix, CLookAndFeel::Colour backColour,
                  std::span<const ToolBarButton> buttons, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    // The commands of this toolbar besides 1201.
    virtual void OnToolBarCommand(int id) = 0;
    LookupPanelHost& Host() const { return m_host; }
    int ButtonCount() const { return m_buttonCount; }

private:
    void UpdateLeftPanelButton();

    LookupPanelHost& m_host;
    CIconButton* m_leftPanelButton = nullptr;
    int m_buttonCount = 0;
};

// The local result view's toolbar (1209, "ToolBarPanel"): the left panel, copy, speak the word
// box, save the page, find in the page and add the word with its first local explanation.
class CLocalDictToolBarPanel : public CToolBarPanel {
    Q_OBJECT

public:
    static constexpr int kControlId = 1209;

    CLocalDictToolBarPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel,
                           const CSkinManager& skins, WordBoxReader wordBox,
                           QWidget* parent = nullptr);

protected:
    void OnToolBarCommand(int id) override;

private:
    void AddWordWithExplanation();

    WordBoxReader m_wordBox;
};

// The online browser's toolbar (1210, "INetToolBarPanel"): the left panel, back, forward,
// reload, go to an address, save the page, add the word box's word with the page's selection,
// and the page's load progress (1315).
class CINetToolBarPanel : public CToolBarPanel {
    Q_OBJECT

public:
    static constexpr int kControlId = 1210;
    static constexpr int kProgressId = 1315;
    static constexpr int kProgressWidth = 200;

    CINetToolBarPanel(LookupPanelHost& host, CLookAndFeel& lookAndFeel, const CSkinManager& skins,
                      WordBoxReader wordBox, QWidget* parent = nullptr);

    // The load progress in percent: the bar shows it below 100 and is hidden from 100 on.
    void SetProgress(int percent);
    QProgressBar* ProgressBar() const { return m_progress; }

protected:
    void OnToolBarCommand(int id) override;

private:
    void GoToAddress();

    WordBoxReader m_wordBox;
    QProgressBar* m_progress;
};
