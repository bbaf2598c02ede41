#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/widgets/TimerSet.h"

#include <QDialog>

class CDataExchange;

// The base of the programs' dialogs and property pages: a QDialog with the life cycle the
// dialogs were written against.
//
// DoModal runs OnInitDialog (every run), shows the dialog and returns the code given to
// EndDialog. EndDialog may come at any time during the run: from OnInitDialog (the dialog then
// never shows), from the show hook, from a worker thread (it is posted to the GUI thread) or from
// the loop; an end requested before the loop started ends the run as soon as it starts. Create
// makes a modeless dialog, whose OnInitDialog runs once.
//
// Input arrives apart: the OK button (id 1) and Enter on it run OnOK, the Cancel button (id 2) and
// Escape run OnCancel, the close box runs OnClose (by default OnCancel). Timers end with the run.
class CDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDialog(QWidget* parent = nullptr);
    ~CDialog() override;

    int DoModal();
    // OK and Cancel as the dialog's buttons give them (QDialog's accept and reject).
    void accept() override;
    void reject() override;
    // Makes the dialog modeless with the given parent (null keeps the current one) and runs
    // OnInitDialog on the first call; the caller shows it.
    bool Create(QWidget* parent = nullptr);
    void EndDialog(int result);
    // True between the start and the end of a DoModal.
    bool IsRunningModal() const { return running_; }

    // Runs DoDataExchange: saveAndValidate reads the controls into the members (false when a
    // check failed; its message was shown and the focus is on the control), otherwise the members
    // go into the controls.
    bool UpdateData(bool saveAndValidate = true);

    QWidget* GetDlgItem(int id) const;
    CString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const CString& text);

    unsigned SetTimer(unsigned id, unsigned milliseconds) { return timers_.Set(id, milliseconds); }
    bool KillTimer(unsigned id) { return timers_.Kill(id); }

protected:
    // Loads the members into the controls (UpdateData(false)); returns true.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* exchange);
    // UpdateData(true), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnClose();
    // Called when the dialog is shown or hidden (before Qt paints it).
    virtual void OnShowWindow(bool show);
    virtual void OnTimer(unsigned id);
    // Connects the OK and Cancel buttons and runs OnInitDialog, for a window that a container
    // (a property sheet) creates.
    void InitialiseWindow();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Connects the OK and Cancel buttons once, when the window is first used.
    void PrepareWindow();
    void LoopStarted();

    TimerSet timers_;
    bool prepared_ = false;
    bool created_ = false;     // a modeless window exists and was initialised
    bool running_ = false;     // inside DoModal
    bool loopRunning_ = false; // DoModal's event loop has started
    bool endRequested_ = false;
    int result_ = IDCANCEL;
};
