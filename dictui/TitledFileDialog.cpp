/*
 * Wraps the file chooser of UiServices: the constructor keeps the options, and DoModal packs them,
 * together with the caller's m_strTitle, into a FileDialogRequest, runs it and keeps the chosen
 * path for GetPathName.
 */
#include "dictui/TitledFileDialog.h"

#include "platform/ui/services/UiServices.h"

CTitledFileDialog::CTitledFileDialog(bool openFileDialog, const CString& defaultExtension,
                                     const CString& fileName, unsigned flags, const CString& filter,
                                     QWidget* parent)
    : m_bOpen(openFileDialog), m_strDefaultExtension(defaultExtension), m_strFileName(fileName),
      m_nFlags(flags), m_strFilter(filter), m_pParent(parent) {}

int CTitledFileDialog::DoModal() {
    FileDialogRequest request;
    request.open = m_bOpen;
    request.filter = m_strFilter;
    // "*.txt" and ".txt" name the same extension as "txt".
    request.defaultExtension = m_strDefaultExtension;
    request.defaultExtension.TrimLeft("*.");
    request.initialName = m_strFileName;
    request.title = m_strTitle;
    // Only these two flags reach the request; OFN_HIDEREADONLY and any other bit are dropped here.
    request.overwritePrompt = (m_nFlags & OFN_OVERWRITEPROMPT) != 0;
    request.fileMustExist = (m_nFlags & OFN_FILEMUSTEXIST) != 0;
    return UiServices::Current().ChooseFile(m_pParent, request, m_strPath) ? IDOK : IDCANCEL;
}
