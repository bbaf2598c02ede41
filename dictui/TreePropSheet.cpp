/*
 * Replaces the property sheet's tab row with a tree of page captions. OnInitDialog installs a
 * TreeSelector, whose callbacks make the sheet build the tree area, rebuild the tree from the
 * captions through dictui::PageTree and select the active page's node. Items sit in m_items
 * indexed by node number and carry that number in their UserRole data, so items, nodes and pages
 * map onto each other. m_bPageTreeSelChangedActive marks selections the sheet makes itself, so
 * only user changes reach SetActivePage or HideActivePage. An application-wide event filter turns
 * Ctrl+Tab into SelectNextItem and SelectPreviousItem.
 */
#include "dictui/TreePropSheet.h"

#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"

#include <new>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyleOptionTab>
#include <QTreeWidget>

namespace {

constexpr int kTreeId = 32494;
constexpr int kFrameId = 65535;
constexpr int kTreeGap = 5; // between the tree and the page area

} // namespace

// The tree in place of the tab row; the sheet keeps the widgets and the node tree.
class CTreePropSheet::TreeSelector : public CPageSelector {
public:
    explicit TreeSelector(CTreePropSheet* sheet) : m_pSheet(sheet) {}

    QWidget* Create(QWidget* parent, QWidget* pageArea) override {
        return m_pSheet->CreateTreeArea(parent, pageArea);
    }
    void SetPages(const std::vector<CString>& captions) override {
        // Refilling rebuilds every item, so the current item has to be set again from the active
        // page.
        m_pSheet->RefillTree(captions);
        m_pSheet->SelectActivePageItem();
    }
    void SetCurrent(int index) override {
        // The page area is shown first, so UpdatePageCaption sees it visible and leaves the
        // no-page message alone.
        m_pSheet->m_pPageArea->show();
        m_pSheet->SelectNode(m_pSheet->m_pageTree.FindPageNode(index, m_pSheet->GetPageCount()));
        m_pSheet->UpdatePageCaption();
    }

private:
    CTreePropSheet* m_pSheet;
};

CTreePropSheet::CTreePropSheet(const CString& caption, QWidget* parent, int selectPage)
    : CPropertySheet(caption, parent, selectPage) {
    // Ctrl+Tab belongs to the sheet wherever the focus is inside it.
    qApp->installEventFilter(this);
}

bool CTreePropSheet::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at the sheet itself or at a widget inside it are looked at; events
    // for other windows pass on untouched.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) != 0 &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Qt reports Shift+Tab as Key_Backtab, so that key, or Tab with Shift held, means
            // backwards.
            if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0) {
                SelectPreviousItem();
            } else {
                SelectNextItem();
            }
            // Returning true consumes the key, so the focused widget never receives it.
            return true;
        }
    }
    return CPropertySheet::eventFilter(watched, event);
}

CTreePropSheet::~CTreePropSheet() = default;

bool CTreePropSheet::SetTreeOptions(bool treeMode, bool captionBand, bool treeImages) {
    // Once OnInitDialog has run, the selector has already been chosen, so later options are
    // refused.
    if (m_bWindowExists) {
        return false;
    }
    m_bTreeViewMode = treeMode;
    // With tree mode off, the caption band and image flags keep their previous values.
    if (treeMode) {
        m_bPageCaption = captionBand;
        m_bTreeImages = treeImages;
    }
    return true;
}

CString CTreePropSheet::FormatNoPageText(const CString& format, const CString& nodeText) {
    CString text = format;
    // Only the first "%s" is replaced, and a format without one comes back unchanged: format "pick
    // '%s'" with node text "A" gives "pick 'A'".
    const int position = text.Find("%s");
    if (position >= 0) {
        text.Delete(position, 2);
        text.Insert(position, nodeText);
    }
    return text;
}

QTreeWidget* CTreePropSheet::NewTreeControl() {
    return new QTreeWidget;
}

CPageFrame* CTreePropSheet::NewPageFrame() {
    return new CPageFrameDefault;
}

bool CTreePropSheet::OnInitDialog() {
    // The tree selector is installed on the first run only; m_bWindowExists then blocks a second
    // install and also blocks SetTreeOptions.
    if (m_bTreeViewMode && !m_bWindowExists) {
        SetPageSelector(std::make_unique<TreeSelector>(this));
    }
    m_bWindowExists = true;
    return CPropertySheet::OnInitDialog();
}

QWidget* CTreePropSheet::CreateTreeArea(QWidget* parent, QWidget* pageArea) {
    auto* area = new QWidget(parent);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTreeGap);

    m_pTree = NewTreeControl();
    m_pFrame.reset(NewPageFrame());
    // An override of NewTreeControl or NewPageFrame may return null, and that case is reported as
    // an allocation failure.
    if (m_pTree == nullptr || m_pFrame == nullptr) {
        throw std::bad_alloc();
    }
    m_pTree->setParent(area);
    SetControlId(m_pTree, kTreeId);
    m_pTree->setHeaderHidden(true);
    // The configured width includes the gap, so the tree itself is kTreeGap narrower: with the
    // default of 150 it is 145 pixels wide.
    m_pTree->setFixedWidth(m_nPageTreeWidth - kTreeGap);
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                OnTreeSelectionChanged(current, previous);
            });
    layout->addWidget(m_pTree);

    // The frame fills the right side; the page area lies over it below the caption band.
    auto* right = new QWidget(area);
    auto* grid = new QGridLayout(right);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_pFrame->CreateFrameWindow(right, kFrameId);
    QStyleOptionTab tab;
    tab.initFrom(this);
    // The caption band is as tall as a tab of the current style sized for one line of the sheet's
    // font plus the style's vertical tab spacing.
    const QSize text(0, fontMetrics().height() +
                            style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab, this));
    const int bandHeight =
        style()->sizeFromContents(QStyle::CT_TabBarTab, &tab, text, this).height();
    m_pFrame->SetCaptionBandHeight(bandHeight);
    m_pFrame->ShowCaptionBand(m_bPageCaption);
    // The frame spans both grid rows while the page area sits only in row 1, so row 0 keeps the
    // caption band visible above the page, and raise keeps the page area on top of the frame.
    grid->addWidget(m_pFrame->GetFrameWindow(), 0, 0, 2, 1);
    // Without the caption band, row 0 collapses and the page area covers the whole frame.
    grid->setRowMinimumHeight(0, m_bPageCaption ? bandHeight + 1 : 0);
    grid->addWidget(pageArea, 1, 0);
    grid->setRowStretch(1, 1);
    pageArea->raise();
    m_pPageArea = pageArea;
    layout->addWidget(right, 1);
    return area;
}

int CTreePropSheet::NodeOf(const QTreeWidgetItem* item) const {
    return item != nullptr ? item->data(0, Qt::UserRole).toInt() : -1;
}

void CTreePropSheet::RefillTree(const std::vector<CString>& captions) {
    // The guard is saved and restored rather than simply cleared, so a refill during a handled
    // change keeps the outer handler's guard; without it, clear() and the new items would fire
    // currentItemChanged into OnTreeSelectionChanged.
    const bool handling = m_bPageTreeSelChangedActive;
    m_bPageTreeSelChangedActive = true;
    m_pTree->clear();
    m_pageTree.Fill(captions);
    m_items.clear();
    // Nodes are numbered in the order they were made, each parent before its children.
    for (int node = 0; node < m_pageTree.GetNodeCount(); ++node) {
        const int parent = m_pageTree.GetParent(node);
        auto* item = parent == dictui::PageTree::kRoot
                         ? new QTreeWidgetItem(m_pTree)
                         : new QTreeWidgetItem(m_items[static_cast<size_t>(parent)]);
        item->setText(0, ToQString(m_pageTree.GetText(node)));
        item->setData(0, Qt::UserRole, node);
        m_items.push_back(item);
    }
    m_pTree->expandAll();
    m_bPageTreeSelChangedActive = handling;
}

void CTreePropSheet::SelectNode(int node) {
    // A negative node (no node for the page) leaves the current item as it is.
    if (node < 0) {
        return;
    }
    const bool handling = m_bPageTreeSelChangedActive;
    m_bPageTreeSelChangedActive = true;
    m_pTree->setCurrentItem(m_items[static_cast<size_t>(node)]);
    m_bPageTreeSelChangedActive = handling;
}

void CTreePropSheet::SelectActivePageItem() {
    SelectNode(m_pageTree.FindPageNode(GetActiveIndex(), GetPageCount()));
}

void CTreePropSheet::OnTreeSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Selections made by the sheet itself, and a tree left with no current item, are ignored here.
    if (m_bPageTreeSelChangedActive || current == nullptr) {
        return;
    }
    m_bPageTreeSelChangedActive = true;
    const int page = m_pageTree.GetPage(NodeOf(current));
    bool switched = false;
    // A node with a page switches to that page; a node without one hides the active page, but only
    // if the page allows being left.
    if (page >= 0) {
        switched = SetActivePage(page);
        if (switched) {
            m_pPageArea->show();
        }
    } else {
        switched = HideActivePage();
    }
    // When the page refused to be left, the previous item is selected again, and because the guard
    // is still set, this reselection does not re-enter the handler.
    if (!switched && previous != nullptr) {
        m_pTree->setCurrentItem(previous);
    }
    // The guard is reset to false rather than restored, because this point is reached only when it
    // was false on entry.
    m_bPageTreeSelChangedActive = false;
    UpdatePageCaption();
    m_pTree->setFocus();
}

bool CTreePropSheet::HideActivePage() {
    // A page area that is already hidden counts as success; otherwise the active page's
    // OnKillActive can veto hiding it.
    if (m_pPageArea->isHidden()) {
        return true;
    }
    CPropertyPage* page = GetActivePage();
    if (page != nullptr && !page->OnKillActive()) {
        return false;
    }
    m_pPageArea->hide();
    return true;
}

void CTreePropSheet::UpdatePageCaption() {
    const QTreeWidgetItem* item = m_pTree->currentItem();
    if (item == nullptr) {
        return;
    }
    const CString text = m_pageTree.GetText(NodeOf(item));
    // The no-page message is refreshed only while the page area is hidden, that is, for a node
    // without a page.
    if (m_pPageArea->isHidden()) {
        m_pFrame->SetMessageText(ToQString(FormatNoPageText(m_strNoPageText, text)));
    }
    if (m_pFrame->IsCaptionBandShown()) {
        m_pFrame->SetCaptionText(ToQString(text), QIcon());
    }
}

void CTreePropSheet::SelectNextItem() {
    if (!m_bWindowExists || GetPageCount() == 0) {
        return;
    }
    // Without a tree (tree mode off), pages cycle by index: with 3 pages, the next after page 2 is
    // (2+1)%3 = 0.
    if (m_pTree == nullptr) {
        SetActivePage((GetActiveIndex() + 1) % GetPageCount());
        return;
    }
    const int next = m_pageTree.NextNode(NodeOf(m_pTree->currentItem()));
    if (next >= 0) {
        // This selection goes through OnTreeSelectionChanged unguarded, which switches the page or
        // rolls the selection back.
        m_pTree->setCurrentItem(m_items[static_cast<size_t>(next)]);
    }
}

void CTreePropSheet::SelectPreviousItem() {
    if (!m_bWindowExists || GetPageCount() == 0) {
        return;
    }
    if (m_pTree == nullptr) {
        // The page count is added before the modulo to keep the result non-negative: from page 0
        // of 3, (0+3-1)%3 = 2.
        SetActivePage((GetActiveIndex() + GetPageCount() - 1) % GetPageCount());
        return;
    }
    const int previous = m_pageTree.PreviousNode(NodeOf(m_pTree->currentItem()));
    if (previous >= 0) {
        m_pTree->setCurrentItem(m_items[static_cast<size_t>(previous)]);
    }
}
