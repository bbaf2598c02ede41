#pragma once

#include "lookup/skin/SkinDialog.h"

class CLinkStatic;
class QLabel;

namespace lookup {

// "关于..." (template 103): the product name, the version, the copyright line and two links, to
// our mail address and to our home page, each with a green-on-black tooltip naming its target.
// Its skin and its texts are found under "CAboutDlg"; the version follows the (translated) label
// of 1006.
class CAboutDlg : public CSkinDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(CSkinManager& skins, QWidget* parent = nullptr);

    QLabel* m_pProductName;   // 1005
    QLabel* m_pVersion;       // 1006
    QLabel* m_pCopyright;     // the copyright line
    CLinkStatic* m_pMailLink; // 1008 "给作者发邮件"
    CLinkStatic* m_pHomeLink; // 1009 "访问作者主页"

    static constexpr const char* kProductName = "Tambel词典.Net";
    static constexpr const char* kVersion = "V0.2 Beta 1";

protected:
    bool OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
};

} // namespace lookup
