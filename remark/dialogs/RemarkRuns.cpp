/*
 * Drives the annotation and removal runs that the views share. Each entry point first asks the
 * user for settings or a style through a modal dialog, then calls RunWithWaitDialog, which keeps
 * the caller's remarking flag set and the wait dialog begun around the work. RemarkSourceCommand
 * also opens the groups' dictionaries on a worker thread and keeps serving the wait dialog's event
 * loop until that finishes. RemovalWait makes its dialog on first use and reuses it for later
 * removals.
 */
#include "remark/dialogs/RemarkRuns.h"

#include "engine/config/RemarkSetting.h"
#include "engine/manager/DictManager.h"
#include "platform/ui/services/SettingsWriteError.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkSourceSetting.h"
#include "remark/dialogs/RemarkWaitDialog.h"

#include <chrono>
#include <future>

namespace remark {

namespace {

// Opens the groups' dictionaries (their indexes built) and reads the word lexicon on a worker
// while the wait dialog serves the event loop: the run's first look-up would do it on the GUI
// thread, a hold of a few hundred milliseconds with the dialog not yet drawn.
void PrepareLookUpsBeside(CDictManager& manager, const std::vector<CDictGroup*>& groups,
                          CRemarkWaitDlg& dialog) {
    // std::launch::async forces a separate thread. The init-capture computes the names on the GUI
    // thread, so the worker never reads the groups vector. The manager is shared by reference and
    // must outlive the wait below.
    std::future<void> prepared =
        std::async(std::launch::async, [&manager, names = CDictManager::GroupDictNames(groups)] {
            manager.PreloadDicts(names);
            manager.PrepareWordForms();
        });
    dialog.PumpMessages();
    // Polling every 5 ms instead of blocking keeps the dialog drawn and responsive. The loop ends
    // only when the worker is done, not on a stop.
    while (prepared.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        dialog.PumpMessages();
    }
    // get() rethrows on the GUI thread any exception the worker threw.
    prepared.get();
}

} // namespace

void RunWithWaitDialog(CRemarkWaitDlg& dialog, bool& remarking, const std::function<void()>& run) {
    remarking = true;
    dialog.Begin();
    // After Begin, SetMode(false) puts the annotating text and the visible progress bar in place,
    // whatever mode the dialog was left in.
    dialog.SetMode(false);
    run();
    dialog.End();
    remarking = false;
}

RemovalWait::RemovalWait(QWidget* owner, bool* busy)
    : owner_(owner), busy_(busy != nullptr ? busy : &ownBusy_) {}

RemovalWait::~RemovalWait() = default;

CRemarkWaitDlg& RemovalWait::Dialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<CRemarkWaitDlg>(owner_, RemovalWaitLayout());
    }
    return *dialog_;
}

void RemovalWait::Run(const std::function<void(RemarkRunMonitor&)>& removal) {
    CRemarkWaitDlg& dialog = Dialog();
    // The dialog itself is passed as the RemarkRunMonitor, so the removal reports progress and
    // reads the stop state directly from it.
    RunWithWaitDialog(dialog, *busy_, [&] { removal(dialog); });
}

bool RemarkSourceCommand(CDictManager& manager, std::vector<CDictGroup*>& remarkGroups,
                         bool& remarking, CRemarkWaitDlg& waitDialog, QWidget* owner,
                         const std::function<void()>& run) {
    CRemarkSourceSetting settings(owner);
    CDictManager::CopyRemarkSettings(manager.RemarkSettings(), settings.m_settings);
    settings.m_pCandidateGroups = &manager.Groups();
    settings.m_pManager = &manager;
    // Cancelling returns before anything is taken back, so the manager's settings stay as they
    // were even if the user edited the list.
    if (settings.DoModal() != IDOK) {
        return false;
    }
    if (settings.m_bChanged) {
        manager.SetRemarkSettings(settings.m_settings);
    }
    // A failed write is only shown; the run still goes on with the settings already taken into
    // memory.
    if (settings.m_bSave != 0) {
        const platform::IoStatus saved = manager.SaveRemarkSettings();
        if (!saved.IsOk()) {
            ShowSettingsWriteError(owner, manager.RemarkPath(), saved);
        }
    }
    // The groups are gathered after the settings may have been replaced, so the run uses the
    // edited list.
    manager.GetRemarkGroups(remarkGroups);
    RunWithWaitDialog(waitDialog, remarking, [&] {
        PrepareLookUpsBeside(manager, remarkGroups, waitDialog);
        // A stop during preparation skips run, but RunWithWaitDialog still ends the dialog and
        // clears remarking.
        if (!waitDialog.IsStopped()) {
            run();
        }
    });
    return true;
}

bool RemarkCheckedCommand(CRemarkSettingDialog& styleDialog, bool& remarking,
                          CRemarkWaitDlg& waitDialog,
                          const std::function<void(const CRemarkSetting&)>& run) {
    // The flag is set before the style dialog opens so it covers the modal dialog too. A cancel
    // must clear it here because RunWithWaitDialog is never reached.
    remarking = true;
    if (styleDialog.DoModal() != IDOK) {
        remarking = false;
        return false;
    }
    CRemarkSetting style;
    styleDialog.GetRemarkStyle(style);
    RunWithWaitDialog(waitDialog, remarking, [&] { run(style); });
    return true;
}

} // namespace remark
