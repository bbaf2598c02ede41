#pragma once

#include "platform/ui/dialogs/Dialog.h"

// "音标键位对照表": which key types which phonetic symbol. Each key of the phonetic font's code
// table stands beside the symbol the font "ReZuredoro" draws for it, so the chart always matches
// the font. Owners create it modeless (Create) and show or hide it with a button of their own.
class CPhoneTableDlg : public CDialog {
    Q_OBJECT

public:
    explicit CPhoneTableDlg(QWidget* parent = nullptr);

    // What the owners' chart buttons do: hides a visible chart; otherwise shows it, keeping its
    // size, with its top-left corner at the owner's top-right corner.
    void ToggleBeside(const QWidget& owner);
};
