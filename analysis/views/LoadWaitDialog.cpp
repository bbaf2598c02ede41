#include "analysis/views/LoadWaitDialog.h"

#include <utility>

CLoadWaitDlg::CLoadWaitDlg(QWidget* parent, Clock clock)
    : CDelayedWaitDlg(parent, std::move(clock)) {
    setWindowTitle(QString::fromUtf8("正在打开..."));
    LayOutStatusAndStop(QString::fromUtf8("正在打开文件,请等待..."), QString::fromUtf8("停止打开"),
                        IDOK);
}

CLoadWaitDlg::~CLoadWaitDlg() = default;

platform::LoadResult
CLoadWaitDlg::Run(const std::function<platform::LoadResult(platform::LoadMonitor&)>& load) {
    platform::LoadResult result = platform::LoadResult::Ok;
    RunDelayed([&] { result = load(*this); });
    return result;
}
