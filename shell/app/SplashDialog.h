#pragma once

#include "platform/ui/dialogs/Dialog.h"

class CBkColorStatic;
class QLabel;

// The splash screen that the main frame shows while the dictionaries load: the program's banner,
// the version, the loading message and the maker's lines, on white. It takes no input and is
// painted at once, since nothing else is painted while the dictionaries load.
class CSplashDialog : public CDialog {
public:
    explicit CSplashDialog(QWidget* parent);

    // Shows the dialog centred over its parent. It paints from the event loop, like any window:
    // the start leaves that loop free while the dictionaries load.
    void ShowCentred();

    CBkColorStatic* m_pLoading; // 1092 "加载词典和历史词频..."
    CBkColorStatic* m_pVersion; // 1093 "版本:" + "V5.5"
    CBkColorStatic* m_pWebSite; // 1094
    CBkColorStatic* m_pMail;    // 1095, hidden
    CBkColorStatic* m_pNotice;  // 1141
    QLabel* m_pBanner;          // 1096

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
};

// The version the About box and the splash screen show after "版本:".
inline constexpr const char* kProgramVersion = "V5.5";
