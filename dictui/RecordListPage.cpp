/*
 * Builds the shared record-list page layout, with the list above a row of five buttons each wired
 * to one of the caller's handlers, and decodes whether a row's check box is ticked from its state
 * bits.
 */
#include "dictui/RecordListPage.h"

#include "platform/ui/widgets/DialogItem.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dictui {

void BuildRecordListPage(CPropertyPage* page, CListCtrl* list, std::function<void()> onNew,
                         std::function<void()> onDelete, std::function<void()> onEdit,
                         std::function<void(int step)> onMove) {
    SetControlId(list, kRecordListId);
    auto* buttons = new QHBoxLayout;
    const std::pair<int, const char*> kButtons[] = {{kRecordNewId, "新建"},
                                                    {kRecordDeleteId, "删除"},
                                                    {kRecordEditId, "属性"},
                                                    {kRecordUpId, "上移"},
                                                    {kRecordDownId, "下移"}};
    for (const auto& [id, text] : kButtons) {
        buttons->addWidget(CreateDlgButton(page, id, text));
    }
    buttons->addStretch();
    const auto onClicked = [page](int id, std::function<void()> handler) {
        QObject::connect(qobject_cast<QPushButton*>(page->GetDlgItem(id)), &QPushButton::clicked,
                         page, std::move(handler));
    };
    onClicked(kRecordNewId, std::move(onNew));
    onClicked(kRecordDeleteId, std::move(onDelete));
    onClicked(kRecordEditId, std::move(onEdit));
    // Up and down share the one onMove, copied into each lambda, and pass -1 and +1.
    onClicked(kRecordUpId, [onMove] { onMove(-1); });
    onClicked(kRecordDownId, [onMove] { onMove(1); });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list);
    layout->addLayout(buttons);
}

bool StateImageTicked(unsigned state) {
    // The state image index occupies the LVIS_STATEIMAGEMASK bits and is shifted down by 12. For
    // example, 0x2000 gives 2 and counts as ticked, while 0x1000 gives 1 and 0 gives 0, neither
    // ticked.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

} // namespace dictui
