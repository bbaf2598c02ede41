/*
 * Builds the removal toolbox and routes each of its three action buttons to one
 * RemarkNavigationTarget operation through Act. Act looks the target up anew on every click, hands
 * it the dialog itself as the RemarkScope so the scope persists between clicks, and shows or hides
 * the toolbox by the operation's answer.
 */
#include "remark/dialogs/DialogDelRemarkNavigation.h"

#include "platform/ui/widgets/DialogItem.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int kDeleteId = 1178;
constexpr int kDeleteAllId = 1179;
constexpr int kNextId = 1180;

} // namespace

RemarkNavigationTarget::~RemarkNavigationTarget() = default;

CDlgDelRemarkNavigation::CDlgDelRemarkNavigation(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("标注删除"));
    // Each handler keeps its button's member-function pointer, so all three buttons share Act.
    const auto addButton = [this](int id, const char* text,
                                  bool (RemarkNavigationTarget::*operation)(RemarkScope&)) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        SetControlId(button, id);
        connect(button, &QPushButton::clicked, this, [this, operation] { Act(operation); });
        return button;
    };
    auto* next = addButton(kNextId, "下一个(&N)", &RemarkNavigationTarget::GoToNextRemark);
    auto* remove = addButton(kDeleteId, "删除(&D)", &RemarkNavigationTarget::DeleteCurrentRemark);
    // The delete button is the default one, so Enter deletes the current remark.
    remove->setDefault(true);
    auto* removeAll =
        addButton(kDeleteAllId, "删除全部(&A)", &RemarkNavigationTarget::DeleteAllRemarksInScope);
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), this);
    SetControlId(cancel, IDCANCEL);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(next);
    layout->addWidget(remove);
    layout->addWidget(removeAll);
    layout->addWidget(cancel);
}

void CDlgDelRemarkNavigation::ShowOrHide(bool keep) {
    if (keep) {
        show();
        // raise brings an already shown toolbox in front again.
        raise();
    } else {
        hide();
    }
}

void CDlgDelRemarkNavigation::Act(bool (RemarkNavigationTarget::*operation)(RemarkScope&)) {
    // Without a finder the click does nothing, as when the finder returns null.
    RemarkNavigationTarget* target = m_findTarget ? m_findTarget() : nullptr;
    if (target == nullptr) {
        return;
    }
    ShowOrHide((target->*operation)(*this));
}
