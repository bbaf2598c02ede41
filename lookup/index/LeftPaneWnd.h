#pragma once

#include "lookup/index/IndexRows.h"
#include "lookup/index/IndexSource.h"
#include "lookup/panels/LookupPanels.h"
#include "platform/base/text/String.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QWidget>

class CDictFile;
class CDictManager;
class CLookAndFeel;
class COwnerDataList;
class CSkinManager;
class CSkinTab;
struct NMLISTVIEW;

// What the left panel asks of the window that holds it.
class IndexPanelHost {
public:
    virtual ~IndexPanelHost() = default;

    // Shows the system dictionary's entry of the word; the word box gets the word.
    virtual void ShowIndexEntry(CDictFile& dictionary, const CString& word) = 0;
    // Looks up a word chosen outside the word box (ignored while a local look-up runs).
    virtual void LookUpWord(const CString& word) = 0;
};

// The left panel of the look-up window (id 1207, "LeftPanel"): the English index (list 1162) and
// the Chinese index (list 1163), each the headwords of the dictionary that the options
// "GDEnIndex" and "GDChIndex" name, shown without copying them; a strip of two tabs on the left
// (id 0xFFFF) switches between them. A row focused by the user shows that dictionary's entry
// (system dictionaries only); a double click looks the row's word up.
class CLeftPaneWnd : public QWidget, public LookupLeftPanel {
    Q_OBJECT

public:
    static constexpr int kEnglishListId = 1162;
    static constexpr int kChineseListId = 1163;
    static constexpr int kTabStripId = 0xFFFF;
    // How long after a read that had to give up the shown rows are read again.
    static constexpr int kRetryDelayMs = 250;

    // The source of a list from the dictionary name of its option and its direction (0 English,
    // 1 Chinese); tests hand in their own.
    using SourceMaker =
        std::function<std::unique_ptr<IndexSource>(const CString& name, std::int32_t direction)>;

    CLeftPaneWnd(CDictManager& manager, IndexPanelHost& host, const CSkinManager& skins,
                 const CLookAndFeel& lookAndFeel, SourceMaker makeSource = {},
                 QWidget* parent = nullptr);
    ~CLeftPaneWnd() override;

    // Once, after creation: the tabs with their pictures and the columns. The lists stay empty
    // until ReloadIndexLists, which builds their dictionaries' indexes when they are not yet.
    void InitIndexLists();

    QWidget* Widget() override { return this; }
    // Switches to the text's index (Chinese for any byte of 0x80 or above) and scrolls its
    // position to the top; selects nothing.
    void LocateWord(const CString& text) override;
    // Fills both lists again from the options.
    void ReloadIndexLists() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct IndexList {
        COwnerDataList* view = nullptr;
        IndexRows rows;
        bool retryPending = false;
    };

    void FillList(int list, const CString& name);
    // Places the lists beside the tab strip and shows the selected tab's list only.
    void Layout();
    void OnItemChanged(int list, const NMLISTVIEW& change);
    void OnDoubleClick(int list, int row);
    // Reads the shown rows of the list again soon (once however often it is asked meanwhile).
    void ScheduleRetry(int list);

    CDictManager& m_manager;
    IndexPanelHost& m_host;
    const CSkinManager& m_skins;
    const CLookAndFeel& m_lookAndFeel;
    SourceMaker m_makeSource;
    CSkinTab* m_pTab;
    std::array<IndexList, 2> m_lists; // 1162, 1163: tab 0 shows the first
};
