#pragma once

#include "dictui/PageFrame.h"
#include "dictui/core/PageTree.h"
#include "platform/base/text/String.h"
#include "platform/ui/dialogs/PropertySheet.h"

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

// A property sheet that shows its pages in a tree of their captions instead of a tab row, with a
// page frame whose caption band shows the selected node. A caption "文件管理::词典文件" places its
// page below the node "文件管理" (see dictui::PageTree); a node without a page of its own hides the
// page and shows the no-page text in the page area. With tree mode off it is the plain tabbed
// sheet. The tree has the object name "32494", the frame "65535".
class CTreePropSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CTreePropSheet(const CString& caption = {}, QWidget* parent = nullptr,
                            int selectPage = 0);
    ~CTreePropSheet() override;

    // Before the sheet's window exists (its first run): stores the tree mode and, with tree mode
    // on, the caption band and tree images flags; true. Afterwards it changes nothing: false.
    bool SetTreeOptions(bool treeMode, bool captionBand, bool treeImages);
    // The text for a node without page: "%s" stands for the node's text ("请选择 '%s'的子节点!").
    void SetNoPageText(const CString& format) { m_strNoPageText = format; }

    QTreeWidget* GetTreeControl() const { return m_pTree; }
    CPageFrame* GetPageFrame() const { return m_pFrame.get(); }

    // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous node of the expanded tree, wrapping at
    // both ends (without a tree: the next or previous page).
    void SelectNextItem();
    void SelectPreviousItem();

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The text shown for a node without page: the format with its "%s" replaced by the node text.
    virtual CString FormatNoPageText(const CString& format, const CString& nodeText);
    // A new tree, not yet placed.
    virtual QTreeWidget* NewTreeControl();
    // A new page frame, whose window is not yet created.
    virtual CPageFrame* NewPageFrame();

private:
    class TreeSelector;
    friend class TreeSelector;

    QWidget* CreateTreeArea(QWidget* parent, QWidget* pageArea);
    void RefillTree(const std::vector<CString>& captions);
    void SelectNode(int node);
    void SelectActivePageItem();
    void OnTreeSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool HideActivePage();
    void UpdatePageCaption();
    int NodeOf(const QTreeWidgetItem* item) const;

    bool m_bTreeViewMode = true;
    QTreeWidget* m_pTree = nullptr; // owned by the sheet's widgets
    std::unique_ptr<CPageFrame> m_pFrame;
    QWidget* m_pPageArea = nullptr;
    bool m_bPageTreeSelChangedActive = false; // a selection change is being handled
    bool m_bPageCaption = false;
    bool m_bTreeImages = false;
    CString m_strNoPageText;
    int m_nPageTreeWidth = 150;
    bool m_bWindowExists = false;
    dictui::PageTree m_pageTree;
    std::vector<QTreeWidgetItem*> m_items; // by node
};
