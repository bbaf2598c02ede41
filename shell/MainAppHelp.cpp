// The Help menu's commands and the forum page: our pages on the web and the About box.
#include "dictui/LinkStatic.h"
#include "shell/AboutDlg.h"
#include "shell/MainApp.h"
#include "shell/WebAddresses.h"

void CMainApp::OnHelp() {
    CLinkStatic::OpenURL(shell_web::kHelpPage);
}

void CMainApp::OnAppAbout() {
    shell::CAboutDlg about;
    about.DoModal();
}

void CMainApp::OnDownloadDictionaries() {
    CLinkStatic::OpenURL(shell_web::kDictionaryDownloadsPage);
}

void CMainApp::OnForum() {
    OpenWebPage(shell_web::kForumPage);
}
