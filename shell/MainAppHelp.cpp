// The Help menu's commands and the forum page: our pages on the web and the About box.
#include "dictui/LinkStatic.h"
#include "shell/AboutDlg.h"
#include "shell/MainApp.h"
#include "suite/WebAddresses.h"

void CMainApp::OnHelp() {
    CLinkStatic::OpenURL(suite_web::kHelpPage);
}

void CMainApp::OnAppAbout() {
    shell::CAboutDlg about;
    about.DoModal();
}

void CMainApp::OnDownloadDictionaries() {
    CLinkStatic::OpenURL(suite_web::kDictionaryDownloadsPage);
}

void CMainApp::OnForum() {
    OpenWebPage(suite_web::kForumPage);
}
