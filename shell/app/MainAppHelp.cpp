// The Help menu's commands and the forum page: the installed help page, our pages on the web and
// the About box.
#include "dictui/LinkStatic.h"
#include "platform/base/Path.h"
#include "platform/base/Utf8Text.h"
#include "platform/ui/services/UiServices.h"
#include "shell/app/AboutDialog.h"
#include "shell/app/MainApp.h"
#include "shell/frames/MainFrame.h"
#include "suite/WebAddresses.h"

#include <filesystem>
#include <system_error>

CString CMainApp::GetHelpPage() const {
    return m_strProgramFolder + "Help/help.htm";
}

void CMainApp::OnHelp() {
    // The help page is part of the installation, so that it opens without a connection.
    const CString page = GetHelpPage();
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::ToDiskPath(page), error)) {
        UiServices::Current().MessageBox(GetMainFrameWnd(), Cp936Text("找不到帮助文件: ") + page,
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
    CLinkStatic::OpenURL(suite_web::kDictionaryDownloadsPage);
}

void CMainApp::OnForum() {
    OpenWebPage(suite_web::kForumPage);
}
