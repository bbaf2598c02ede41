#pragma once

#include "platform/ui/dialogs/Dialog.h"
#include "remark/core/RemarkScope.h"

#include <functional>

// What the removal toolbox's buttons act on: the remark navigation of the active document's
// source view. Each operation returns whether the toolbox stays shown.
class RemarkNavigationTarget {
public:
    virtual ~RemarkNavigationTarget();

    virtual bool GoToNextRemark(RemarkScope& scope) = 0;
    virtual bool DeleteCurrentRemark(RemarkScope& scope) = 0;
    virtual bool DeleteAllRemarksInScope(RemarkScope& scope) = 0;
};

// "标注删除" (template 265): the modeless toolbox of the one-by-one removal of remarks, with
// "下一个", "删除" and "删除全部". The delete-remark commands set its scope before they show it;
// each button asks the target finder for the active document's source view and does nothing when
// there is none. Cancel hides it; the window is kept for the next command.
class CDlgDelRemarkNavigation : public CDialog, public RemarkScope {
    Q_OBJECT

public:
    using TargetFinder = std::function<RemarkNavigationTarget*()>;

    explicit CDlgDelRemarkNavigation(QWidget* parent = nullptr);

    void SetTargetFinder(TargetFinder finder) { m_findTarget = std::move(finder); }
    // Shows the toolbox when keep is set and hides it otherwise.
    void ShowOrHide(bool keep);

private:
    void Act(bool (RemarkNavigationTarget::*operation)(RemarkScope&));

    TargetFinder m_findTarget;
};
