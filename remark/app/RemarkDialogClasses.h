#pragma once

class MainAppServices;

// Registers the main program's annotation dialogs by their class names ("CRemarkSettingDialog",
// "CRemarkWaitDlg", "CSaveHtmlWaitDlg", "CDlgDelRemarkNavigation", "CDialogWordRemark"), made
// connected to the application: the style dialogs store the colour in its manager's options, the
// wait dialog's preparing mode watches its remarking flag, the word dialog edits its style in the
// application's word-remark style dialog (made before it), and the removal toolbox acts on the
// source view of the active document window when that view answers remark navigation.
void RegisterRemarkDialogs(MainAppServices& app);
