#pragma once

#include "platform/ui/dialogs/Dialog.h"

#include <QUrl>

// The go-to-address dialog of the online toolbar (template 135, "转到地址"): one address in edit
// 1006. The caller sets the address before DoModal and reads it after OK.
class CDlgINetUrl : public CDialog {
public:
    explicit CDlgINetUrl(QWidget* parent = nullptr);

    // The address as the user typed it, and as the address box of the main program reads it
    // (QUrl::fromUserInput: "example.org" is http://example.org).
    CString m_strAddress;
    QUrl Url() const;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
};
