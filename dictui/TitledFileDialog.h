#pragma once

#include "platform/base/text/String.h"

class QWidget;

// File dialog flags with the original platform's values; the ones the dialogs use.
inline constexpr unsigned OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr unsigned OFN_HIDEREADONLY = 0x00000004;
inline constexpr unsigned OFN_FILEMUSTEXIST = 0x00001000;

// The open or save file dialog of UiServices with a caption of the caller's choosing: set
// m_strTitle before DoModal; an empty title keeps the dialog's own caption.
class CTitledFileDialog {
public:
    // filter: "文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||" (code page 936); defaultExtension is
    // added to a name typed without one ("txt" or "*.txt").
    explicit CTitledFileDialog(bool openFileDialog, const CString& defaultExtension = {},
                               const CString& fileName = {},
                               unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                               const CString& filter = {}, QWidget* parent = nullptr);

    // IDOK with the chosen path, or IDCANCEL.
    int DoModal();
    const CString& GetPathName() const { return m_strPath; }

    CString m_strTitle;

private:
    bool m_bOpen;
    CString m_strDefaultExtension;
    CString m_strFileName;
    unsigned m_nFlags;
    CString m_strFilter;
    QWidget* m_pParent;
    CString m_strPath;
};
