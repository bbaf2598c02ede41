/*
 * Builds the left panel of two index lists beside a tab strip, each list an owner-data view whose
 * row text is asked of an IndexRows on demand. ReloadIndexLists refills both lists from the option
 * names through m_makeSource, and FillList gives the rows a new source and sets the view's count.
 * Rows that cannot be read call onBlocked, which schedules one delayed retry per list. Count
 * changes reach the view through a queued call. A row gaining focus shows the system dictionary's
 * entry through the host, a double click looks its word up, and Layout shows only the selected
 * tab's list. InitIndexLists must run once before the lists are used.
 */
#include "lookup/index/LeftPaneWnd.h"

#include "engine/manager/DictManager.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinListCtrl.h"
#include "lookup/skin/SkinManager.h"
#include "lookup/skin/SkinTab.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/OwnerDataList.h"

#include <algorithm>

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The tab strip and its tabs, and where the lists start.
const QRect kTabStripRect(0, 0, 30, 160);
constexpr int kTabWidth = 29;
constexpr int kTabHeight = 33;
constexpr int kListLeft = 29;
// The strip painted in the panel's colour behind the tabs.
constexpr int kBackStripWidth = 33;
constexpr int kColumnWidth = 120;
// Tab n takes the look-and-feel image at the index of kFirstTabIcon + n.
constexpr unsigned kFirstTabIcon = 5010;

} // namespace

CLeftPaneWnd::CLeftPaneWnd(CDictManager& manager, IndexPanelHost& host, const CSkinManager& skins,
                           const CLookAndFeel& lookAndFeel, SourceMaker makeSource, QWidget* parent)
    : QWidget(parent), m_manager(manager), m_host(host), m_skins(skins), m_lookAndFeel(lookAndFeel),
      m_makeSource(std::move(makeSource)), m_pTab(new CSkinTab(this)) {
    if (!m_makeSource) {
        // The default maker captures this to reach m_manager when the source is made, not when the
        // maker is built.
        m_makeSource = [this](const CString& name, std::int32_t direction) {
            return MakeDictIndexSource(m_manager, name, direction);
        };
    }
    SetControlId(m_pTab, kTabStripId);
    m_pTab->setGeometry(kTabStripRect);
    connect(m_pTab, &CSkinTab::tabChanged, this, [this] {
        // Queued, so Layout runs after the tab has finished handling its change rather than inside
        // the signal.
        QMetaObject::invokeMethod(this, &CLeftPaneWnd::Layout, Qt::QueuedConnection);
    });
    for (int list = 0; list < 2; ++list) {
        auto* view = new COwnerDataList(this);
        SetControlId(view, list == 0 ? kEnglishListId : kChineseListId);
        SetSkinListFrame(*view);
        view->SetCellPainter(DrawSkinListCell);
        // Only a first place: Layout sets the real geometry on each resize and tab change.
        view->setGeometry(27, 0, 400, 200);
        IndexList& entry = m_lists[list];
        entry.view = view;
        // The text source holds a reference into m_lists, a fixed member array, so the reference
        // stays valid for the panel's life.
        view->SetTextSource([&entry](int row) { return entry.rows.Text(row); });
        // Each list keeps its own index in the callbacks, so a blocked read retries only that
        // list.
        entry.rows.onBlocked = [this, list] { ScheduleRetry(list); };
        entry.rows.onCountChanged = [this, list](int) {
            // Not while the view draws: the new count is set once the drawing is done.
            QMetaObject::invokeMethod(
                this,
                [this, list] {
                    m_lists[list].view->SetItemCount(m_lists[list].rows.Count(), true);
                },
                Qt::QueuedConnection);
        };
        connect(view, &COwnerDataList::itemChanged, this,
                [this, list](const NMLISTVIEW& change) { OnItemChanged(list, change); });
        connect(view, &COwnerDataList::rowDoubleClicked, this,
                [this, list](int row) { OnDoubleClick(list, row); });
    }
}

CLeftPaneWnd::~CLeftPaneWnd() = default;

void CLeftPaneWnd::InitIndexLists() {
    m_pTab->SetTabCount(2);
    m_pTab->SetExtraHeight(0);
    const CString hover = m_skins.WatermarkPath("LeftPanel.SkinTab.Hover");
    const CString down = m_skins.WatermarkPath("LeftPanel.SkinTab.Down");
    for (int tab = 0; tab < 2; ++tab) {
        // Tabs stack downwards: tab 0 spans y 0 to 33 and tab 1 spans 33 to 66, both from x 1 to
        // 29.
        m_pTab->SetTabRect(tab, 1, kTabHeight * tab, kTabWidth, kTabHeight * tab + kTabHeight);
        m_pTab->SetTabImages(tab, CString(), hover, down);
        m_pTab->SetTabIcon(
            tab, m_lookAndFeel.GetImage(m_lookAndFeel.GetImageIndex(kFirstTabIcon + tab)));
    }
    m_pTab->SetTransparent(true);
    m_pTab->SetCurSel(0);
    for (IndexList& list : m_lists) {
        list.view->InsertColumn(0, "Word", LVCFMT_LEFT, kColumnWidth);
    }
}

void CLeftPaneWnd::ReloadIndexLists() {
    // List 0 takes the English index option and list 1 the Chinese one, matching the directions
    // FillList passes.
    FillList(0, m_manager.Options().GDEnIndex);
    FillList(1, m_manager.Options().GDChIndex);
}

void CLeftPaneWnd::FillList(int list, const CString& name) {
    IndexList& entry = m_lists[list];
    entry.rows.Fill(m_makeSource(name, list == 0 ? CDictManager::kDirectionEnglish
                                                 : CDictManager::kDirectionChinese));
    // The count is read after Fill, so the view matches the new source's rows.
    entry.view->SetItemCount(entry.rows.Count());
}

void CLeftPaneWnd::LocateWord(const CString& text) {
    const int list = CDictManager::IsChineseText(text) ? 1 : 0;
    // Switches tabs and lays out at once, not queued, so the right list is placed and visible
    // before it scrolls.
    if (m_pTab->GetCurSel() != list) {
        m_pTab->SetCurSel(list);
        Layout();
    }
    IndexList& entry = m_lists[list];
    const int position = entry.rows.Locate(text);
    if (position < 0) {
        return;
    }
    // The row a page further down comes into view first, so that the row itself ends at the top.
    COwnerDataList* view = entry.view;
    // With position 500, 20 rows per page and 10000 rows, 520 is shown first and then 500, leaving
    // 500 at the top. Near the end, position 9995 is capped to row 9999.
    view->EnsureVisible(std::min(position + view->GetCountPerPage(), view->GetItemCount() - 1));
    view->EnsureVisible(position);
}

void CLeftPaneWnd::OnItemChanged(int list, const NMLISTVIEW& change) {
    // Only changes that give a row focus matter; selection-only and focus-loss changes are
    // ignored.
    if ((change.uNewState & LVIS_FOCUSED) == 0) {
        return;
    }
    IndexList& entry = m_lists[list];
    CDictFile* dictionary = entry.rows.EntryDictionary();
    // Only a system source gives a dictionary, so user and empty indexes show nothing here.
    if (dictionary == nullptr) {
        return;
    }
    const CString word = entry.rows.Text(change.iItem);
    if (!word.IsEmpty()) {
        m_host.ShowIndexEntry(*dictionary, word);
    }
}

void CLeftPaneWnd::OnDoubleClick(int list, int row) {
    const CString word = m_lists[list].rows.Text(row);
    if (!word.IsEmpty()) {
        m_host.LookUpWord(word);
    }
}

void CLeftPaneWnd::ScheduleRetry(int list) {
    IndexList& entry = m_lists[list];
    // A retry already waiting covers this request too.
    if (entry.retryPending) {
        return;
    }
    entry.retryPending = true;
    QTimer::singleShot(kRetryDelayMs, this, [this, list] {
        IndexList& retried = m_lists[list];
        // Cleared before Retry runs, so a block reported during this retry can schedule the next
        // one.
        retried.retryPending = false;
        // Reads again from the top visible row and redraws only when Retry reports a change.
        if (retried.rows.Retry(retried.view->GetTopIndex())) {
            retried.view->RedrawVisibleItems();
        }
    });
}

void CLeftPaneWnd::Layout() {
    // No selection (a negative index) is treated as tab 0.
    const int selected = std::max(0, m_pTab->GetCurSel());
    for (int list = 0; list < 2; ++list) {
        COwnerDataList* view = m_lists[list].view;
        view->setGeometry(kListLeft, 0, width() - kListLeft, height());
        view->setVisible(list == selected);
        // Measured after the move, so that the column fits the list as it now is.
        view->SetColumnWidth(0, std::max(0, view->viewport()->width() - 2));
    }
}

void CLeftPaneWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void CLeftPaneWnd::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect strip(event->rect().left(), 0, kBackStripWidth, height());
    painter.fillRect(strip, ToQColor(m_lookAndFeel.GetColour(CLookAndFeel::LeftPanelBack)));
}
