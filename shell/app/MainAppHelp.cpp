// The Help menu's commands and the forum page: the installed help page, our pages on the web and
// the About box.
#include "dictui/LinkStatic.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/services/UiServices.h"
#include "shell/app/AboutDialog.h"
#include "shell/app/MainApp.h"
#include "shell/frames/MainFrame.h"
#include "suite/Installation.h"
#include "suite/WebAddresses.h"

void CMainApp::OnHelp() {
    CString page;
    if (!FindInstalledHelpPage(m_strInstallationFolder, page)) {
        UiServices::Current().MessageBox(GetMainFrameWnd(), MissingHelpPageText(page),
                                         Cp936Text("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    OpenWebPage(page);
}

void CMainApp::OnAppAbout() {
    shell::CAboutDlg about;
    about.DoModal();
}

void CMainApp::OnDownloadDictionaries() {
    CLinkStatic::OpenURL(suite_web::Addresses().downloads.c_str());
}

void CMainApp::OnForum() {
    OpenWebPage(suite_web::Addresses().forum.c_str());
}
