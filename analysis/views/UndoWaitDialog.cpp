/*
 * The undo or redo wait dialog: its title and status follow the direction, and Run passes the
 * dialog itself, as the UndoMonitor, to the change inside RunDelayed.
 */
#include "analysis/views/UndoWaitDialog.h"

#include <utility>

CUndoWaitDlg::CUndoWaitDlg(QWidget* parent, Direction direction, Clock clock)
    : CDelayedWaitDlg(parent, std::move(clock)) {
    const bool undo = direction == Direction::Undo;
    setWindowTitle(QString::fromUtf8(undo ? "正在撤消..." : "正在重做..."));
    LayOutStatus(QString::fromUtf8(undo ? "正在撤消,请等待..." : "正在重做,请等待..."));
}

CUndoWaitDlg::~CUndoWaitDlg() = default;

void CUndoWaitDlg::Run(const std::function<void(platform::UndoMonitor&)>& change) {
    RunDelayed([&] { change(*this); });
}
