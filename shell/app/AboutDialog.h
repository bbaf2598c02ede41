#pragma once

#include "platform/ui/dialogs/Dialog.h"

class CLinkStatic;
class QLabel;

namespace shell {

// "关于..." (template 157): the product name, the version and two links, to our mail address
// and to our home page, each with a tooltip naming its target; below them the credits of the
// dictionary data the installation ships, with their licences.
class CAboutDlg : public CDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    CLinkStatic* m_pMailLink; // 1021 "给作者发邮件"
    CLinkStatic* m_pHomeLink; // 1022 "访问作者主页"
    QLabel* m_pProductName;   // 1082 "Quorin词典"
    QLabel* m_pVersion;       // 1093 "版本:" + the version
    QLabel* m_pDataCredits;   // the sources of the dictionary data and their licences

protected:
    bool OnInitDialog() override;
};

} // namespace shell
