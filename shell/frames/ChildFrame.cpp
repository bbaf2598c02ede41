/*
 * Builds and drives the window of one document. CRowSplitterWnd is a vertical QSplitter that hands
 * every drag, resize, even split and toggle to its RowSplit, then applies the row heights it
 * returns. CChildFrame's constructor maps each command id to a handler and to an updater that
 * enables or checks its menu item; most handlers and updaters test the view pointers, which stay
 * null until OnCreateClient has created both views and linked the analyser to the upper view. The
 * font boxes of the format bar send character-format records through the upper view, and
 * UpdateFormatBar reads the selection's format back at idle time.
 */
#include "shell/frames/ChildFrame.h"

#include "engine/manager/DictManager.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "seams/CommandIds.h"
#include "seams/FormatNotify.h"
#include "seams/MainAppServices.h"
#include "seams/SourceView.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalBlocker>
#include <QSplitterHandle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace program_ids;

namespace {

// The bar between the rows: a double-click moves the rows as the splitter says.
class RowSplitterHandle : public QSplitterHandle {
public:
    RowSplitterHandle(CRowSplitterWnd* splitter) : QSplitterHandle(Qt::Vertical, splitter) {}

protected:
    // Any double-click on the bar toggles, wherever it lands; the cast holds because createHandle
    // makes these handles only for a CRowSplitterWnd.
    void mouseDoubleClickEvent(QMouseEvent*) override {
        static_cast<CRowSplitterWnd*>(splitter())->ToggleRows();
    }
};

} // namespace

CRowSplitterWnd::CRowSplitterWnd(QWidget* parent) : QSplitter(Qt::Vertical, parent) {
    setObjectName(QStringLiteral("59648")); // the framework's first pane id
    setChildrenCollapsible(true);
    // Every drag of the bar hands the rows' new heights to m_split.
    connect(this, &QSplitter::splitterMoved, this, [this] { m_split.Moved(GetHeights()); });
}

// With fewer than two rows, as before OnCreateClient inserts the views, a value-initialised
// RowHeights is returned; with more rows, only the first two count.
RowHeights CRowSplitterWnd::GetHeights() const {
    const QList<int> heights = sizes();
    if (heights.size() < 2) {
        return {};
    }
    return {heights[0], heights[1]};
}

void CRowSplitterWnd::Apply(RowHeights heights) {
    setSizes({heights.upper, heights.lower});
}

void CRowSplitterWnd::SplitEvenly() {
    Apply(m_split.SplitEvenly(GetHeights()));
}

void CRowSplitterWnd::ToggleRows() {
    Apply(m_split.Toggle(GetHeights()));
}

QSplitterHandle* CRowSplitterWnd::createHandle() {
    return new RowSplitterHandle(this);
}

// The base class runs first, so sizes() already holds the new height. m_split then turns the joint
// height of both rows into their new heights; this needs exactly two rows, because GetHeights
// reads two.
void CRowSplitterWnd::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    if (count() == 2) {
        const RowHeights current = GetHeights();
        Apply(m_split.Resized(current.upper + current.lower));
    }
}

CChildFrame::CChildFrame(MainAppServices& app) : m_app(app) {
    // Makes one updater per id. The item is enabled only with an analyser that is not showing a
    // statistics log, while no analysis runs, and when the analyser offers that id.
    const auto canAnalyse = [this](UINT id) {
        return [this, id](CCmdUI* cmdUI) {
            cmdUI->Enable(m_pAnalyzerView != nullptr &&
                          m_pAnalyzerView->GetSourceKind() != SourceKind::StatisticsLog &&
                          !m_bAnalysing && m_pAnalyzerView->Offers(id));
        };
    };
    MapCommand(ID_ANALYSE, [this] { OnAnalyseWords(); });
    MapUpdate(ID_ANALYSE, canAnalyse(ID_ANALYSE));
    MapCommand(ID_ANALYSE_SELECTION, [this] { OnAnalyseSelection(); });
    MapUpdate(ID_ANALYSE_SELECTION, canAnalyse(ID_ANALYSE_SELECTION));
    MapCommand(ID_REMARK_ALL, [this] { OnRemarkAll(); });
    MapUpdate(ID_REMARK_ALL, canAnalyse(ID_REMARK_ALL));
    MapCommand(ID_REMARK_SELECTION, [this] { OnRemarkSelection(); });
    MapUpdate(ID_REMARK_SELECTION, canAnalyse(ID_REMARK_SELECTION));
    MapCommand(ID_STOP_ANALYSIS, [this] { OnStopAnalysis(); });
    // This is the opposite test on m_bAnalysing from canAnalyse's, so starting and stopping are
    // never both enabled.
    MapUpdate(ID_STOP_ANALYSIS, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pAnalyzerView != nullptr &&
                      m_pAnalyzerView->GetSourceKind() != SourceKind::StatisticsLog &&
                      m_bAnalysing);
    });
    MapRouted(ID_ADD_TO_HISTORY, [](AnalyzerPane& pane) { pane.OnAddToHistory(); });
    MapUpdate(ID_ADD_TO_HISTORY, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pAnalyzerView != nullptr &&
                      m_pAnalyzerView->GetSourceKind() != SourceKind::StatisticsLog &&
                      m_pAnalyzerView->Offers(ID_ADD_TO_HISTORY));
    });
    MapRouted(ID_EXPORT_ALL, [](AnalyzerPane& pane) { pane.ExportAllLists(0); });
    MapRouted(ID_EXPORT_SELECTED, [](AnalyzerPane& pane) { pane.ExportAllLists(1); });
    // Unlike the other analyser commands, export is not disabled for statistics logs.
    for (UINT id : {ID_EXPORT_ALL, ID_EXPORT_SELECTED}) {
        MapUpdate(id, [this, id](CCmdUI* cmdUI) {
            cmdUI->Enable(m_pAnalyzerView != nullptr && m_pAnalyzerView->Offers(id));
        });
    }
    MapCommand(ID_DELETE_REMARKS, [this] { OnDeleteRemarks(); });
    MapUpdate(ID_DELETE_REMARKS, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pAnalyzerView != nullptr && m_pUpperView != nullptr &&
                      m_pAnalyzerView->GetSourceKind() != SourceKind::StatisticsLog &&
                      m_pAnalyzerView->Offers(ID_DELETE_REMARKS));
    });
    MapCommand(ID_ADD_TO_DICTIONARY, [this] { OnAddToDictionary(); });
    // This also needs the application's add-word dialog pointer to be set.
    MapUpdate(ID_ADD_TO_DICTIONARY, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pAnalyzerView != nullptr && m_pUpperView != nullptr &&
                      m_pAnalyzerView->GetSourceKind() != SourceKind::StatisticsLog &&
                      m_app.m_pAddWordDlg);
    });
    MapCommand(ID_AUTO_FIND_SOURCE, [this] {
        if (m_pAnalyzerView != nullptr) {
            m_pAnalyzerView->SetAutoFindSource(!m_pAnalyzerView->IsAutoFindSource());
        }
    });
    MapUpdate(ID_AUTO_FIND_SOURCE, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pAnalyzerView != nullptr);
        cmdUI->SetCheck(m_pAnalyzerView != nullptr && m_pAnalyzerView->IsAutoFindSource());
    });
    // The page ids form one range, and id minus ID_TAB_PAGE_FIRST is the page index; for example,
    // the third id selects and checks page 2.
    MapCommandRange(ID_TAB_PAGE_FIRST, ID_TAB_PAGE_LAST, [this](UINT id) { OnSelectPage(id); });
    MapUpdateRange(ID_TAB_PAGE_FIRST, ID_TAB_PAGE_LAST, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(m_pAnalyzerView != nullptr);
        cmdUI->SetCheck(m_pAnalyzerView != nullptr &&
                        m_pAnalyzerView->GetCurrentPage() ==
                            static_cast<int>(cmdUI->m_nID - ID_TAB_PAGE_FIRST));
    });

    // Web pages in browse mode.
    const auto inBrowseMode = [this](CCmdUI* cmdUI) { cmdUI->Enable(IsBrowseMode()); };
    // Plain functions rather than member pointers: calls through member pointers draw a false
    // "may be used uninitialized" from the compiler under the sanitizers.
    static constexpr std::pair<UINT, void (*)(SourceView&)> kBrowse[] = {
        {ID_GO_BACK, [](SourceView& view) { view.OnGoBack(); }},
        {ID_GO_FORWARD, [](SourceView& view) { view.OnGoForward(); }},
        {ID_STOP_LOADING, [](SourceView& view) { view.OnStopLoading(); }},
        {ID_REFRESH, [](SourceView& view) { view.OnRefresh(); }},
        {ID_ADD_FAVORITE, [](SourceView& view) { view.OnAddFavorite(); }},
    };
    // Each browse action runs on the upper view only while IsBrowseMode holds, which also ensures
    // that m_pUpperView is not null.
    for (const auto& [id, action] : kBrowse) {
        MapCommand(id, [this, action] {
            if (IsBrowseMode()) {
                action(*m_pUpperView);
            }
        });
        MapUpdate(id, inBrowseMode);
    }
    // The split button's own click does nothing; its menu's items act.
    MapCommand(ID_FONT_SIZE, [] {});
    MapUpdate(ID_FONT_SIZE, inBrowseMode);
    MapCommandRange(ID_ZOOM_FIRST, ID_ZOOM_LAST, [this](UINT id) { OnZoom(id); });
    MapUpdateRange(ID_ZOOM_FIRST, ID_ZOOM_LAST, inBrowseMode);

    // Printing needs both views, as the other document commands do, even though only the upper
    // view prints.
    MapCommand(ID_FILE_PRINT, [this] {
        if (m_pAnalyzerView != nullptr && m_pUpperView != nullptr) {
            m_pUpperView->OnFilePrint();
        }
    });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] {
        if (m_pAnalyzerView != nullptr && m_pUpperView != nullptr) {
            m_pUpperView->OnFilePrintPreview();
        }
    });

    // Reading aloud.
    const auto speaking = [this] { return m_app.GetDictManager().IsSpeaking(); };
    // Both lambdas ask the dictionary manager on every call, so each update sees the current
    // reading state.
    const auto paused = [this] { return m_app.GetDictManager().IsPaused(); };
    // ReadAloud takes 0 here, 2 for the current item and 1 in OnReadSelection.
    MapRouted(ID_READ_ALL, [](AnalyzerPane& pane) { pane.ReadAloud(0); });
    MapRouted(ID_READ_CURRENT, [](AnalyzerPane& pane) { pane.ReadAloud(2); });
    MapCommand(ID_READ_SELECTION, [this] { OnReadSelection(); });
    // Every way of starting to read is disabled while something is being spoken.
    for (UINT id : {ID_READ_ALL, ID_READ_SELECTION, ID_READ_CURRENT}) {
        MapUpdate(id, [speaking](CCmdUI* cmdUI) { cmdUI->Enable(!speaking()); });
    }
    // These three ids run the same toggle, and only their updaters differ. Pause-resume is checked
    // while speech runs unpaused, resume is enabled only when paused, and pause only when not
    // paused.
    for (UINT id : {ID_READ_PAUSE_RESUME, ID_READ_RESUME, ID_READ_PAUSE}) {
        MapRouted(id, [](AnalyzerPane& pane) { pane.PauseResumeReading(); });
    }
    MapUpdate(ID_READ_PAUSE_RESUME, [speaking, paused](CCmdUI* cmdUI) {
        cmdUI->Enable(speaking());
        cmdUI->SetCheck(speaking() && !paused());
    });
    MapUpdate(ID_READ_RESUME,
              [speaking, paused](CCmdUI* cmdUI) { cmdUI->Enable(speaking() && paused()); });
    MapUpdate(ID_READ_PAUSE,
              [speaking, paused](CCmdUI* cmdUI) { cmdUI->Enable(speaking() && !paused()); });
    MapRouted(ID_READ_STOP, [](AnalyzerPane& pane) { pane.StopReading(); });
    MapUpdate(ID_READ_STOP, [speaking](CCmdUI* cmdUI) { cmdUI->Enable(speaking()); });

    MapCommand(ID_CLOSE_FRAME, [this] { OnCloseFrame(); });
    MapUpdate(ID_CLOSE_FRAME, [](CCmdUI* cmdUI) { cmdUI->Enable(true); });
    // The close keys (Ctrl+W) are the close command's: the window's own system-menu close
    // claiming them too would leave the keys ambiguous, doing nothing.
    const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    // Any action of this window that has a close key among its shortcuts loses all of its
    // shortcuts, not only that key; the break ends the check of that action.
    for (QAction* action : actions()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            if (closeKeys.contains(keys)) {
                action->setShortcuts({});
                break;
            }
        }
    }
}

CChildFrame::~CChildFrame() = default;

// The mapped command does nothing while there is no analyser view, so MapRouted actions may rely
// on a valid pane.
void CChildFrame::MapRouted(UINT id, std::function<void(AnalyzerPane&)> action) {
    MapCommand(id, [this, action = std::move(action)] {
        if (m_pAnalyzerView != nullptr) {
            action(*m_pAnalyzerView);
        }
    });
}

// Web documents choose by edit mode, statistics documents get their log view, and every other
// class gets the rich-edit view. For example, ("CMyHtmlEditDoc", false) gives "CMyHtmlView".
CString CChildFrame::UpperViewClass(const CString& documentClass, bool webEditMode) {
    if (documentClass == "CMyHtmlEditDoc") {
        return webEditMode ? "CMyHtmlEditView" : "CMyHtmlView";
    }
    if (documentClass == "CStatFileDoc") {
        return "CStatFileEditView";
    }
    return "CSourceRichEditView";
}

bool CChildFrame::OnCreateClient(CCreateContext* context) {
    if (context == nullptr) {
        return false;
    }
    // The resource id picks the kind and document class: the web type gives WebPage, the
    // statistics type gives StatisticsLog, and any other id keeps Text.
    SourceKind kind = SourceKind::Text;
    CString documentClass = "CWordAnalyzerDoc";
    if (GetResourceId() == IDR_WEBTYPE) {
        kind = SourceKind::WebPage;
        documentClass = "CMyHtmlEditDoc";
    } else if (GetResourceId() == IDR_STATTYPE) {
        kind = SourceKind::StatisticsLog;
        documentClass = "CStatFileDoc";
    }
    // Only web pages can be in edit mode, and only when the application's flag is set.
    const bool webEdit = kind == SourceKind::WebPage && m_app.m_bWebEditMode;

    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setWidget(client);
    // The format bar is built only for texts and edited web pages, so browse-mode pages and
    // statistics logs keep m_pFormatBar null.
    if (kind == SourceKind::Text || webEdit) {
        MakeFormatBar(webEdit);
        layout->addWidget(m_pFormatBar);
    }
    m_pSplitter = new CRowSplitterWnd(client);
    layout->addWidget(m_pSplitter, 1);

    // The upper view is made from a copy of the context with its view class replaced. The lower
    // view gets the context unchanged, so its class is the one the template supplied.
    CCreateContext upperContext = *context;
    upperContext.m_viewClass = UpperViewClass(documentClass, m_app.m_bWebEditMode);
    CView* upper = CreateView(&upperContext, m_pSplitter);
    CView* lower = CreateView(context, m_pSplitter);
    m_pUpperView = dynamic_cast<SourceView*>(upper);
    m_pAnalyzerView = dynamic_cast<AnalyzerPane*>(lower);
    // Both casts must succeed. On failure both pointers are reset together, so every handler
    // treats the frame as having no views.
    if (m_pUpperView == nullptr || m_pAnalyzerView == nullptr) {
        m_pUpperView = nullptr;
        m_pAnalyzerView = nullptr;
        return false;
    }
    // The upper view goes at index 0 and the analyser at index 1, the order that GetHeights and
    // Apply assume.
    m_pSplitter->insertWidget(0, upper);
    m_pSplitter->insertWidget(1, lower);
    // Only the upper row refuses to collapse; the lower row can shrink to nothing.
    m_pSplitter->setCollapsible(0, false);
    // The word lists stay hidden until the first analysis.
    m_pSplitter->setSizes({1, 0});
    // The frame is passed as the analyser's AnalyzerFrame, through which calls such as
    // OnAnalysisEnded come back.
    m_pAnalyzerView->SetSource(kind, webEdit, m_pUpperView, this);
    m_pUpperView->SetAnalyzerPane(m_pAnalyzerView);
    // A statistics log starts its folder statistics as soon as the window exists; it does not wait
    // for an analysis command.
    if (kind == SourceKind::StatisticsLog) {
        m_pAnalyzerView->StartFolderStatistics();
    }
    return true;
}

void CChildFrame::ActivateFrame() {
    // Maximising comes before activation, so the window is already full size when it becomes the
    // workspace's active child.
    showMaximized();
    if (mdiArea() != nullptr) {
        mdiArea()->setActiveSubWindow(this);
    }
    // The upper view is the one the user works in: it is the active view and takes the keys.
    if (m_pUpperView != nullptr) {
        CView* upper = m_pUpperView->GetView();
        SetActiveView(upper);
        upper->setFocus(Qt::OtherFocusReason);
    }
}

void CChildFrame::MakeFormatBar(bool webEdit) {
    m_pFormatBar = new QToolBar(ToQString(Cp936Text("格式")));
    // The object names hold the ids as decimal numbers.
    m_pFormatBar->setObjectName(QString::number(webEdit ? IDR_FORMAT_WEB : IDR_FORMAT_TEXT));
    auto* fontName = new QFontComboBox(m_pFormatBar);
    fontName->setObjectName(QString::number(ID_FONT_NAME_BOX));
    fontName->setEditable(true);
    m_pFontNameCombo = fontName;
    m_pFontSizeCombo = new QComboBox(m_pFormatBar);
    m_pFontSizeCombo->setObjectName(QString::number(ID_FONT_SIZE_BOX));
    m_pFontSizeCombo->setEditable(true);
    // UpdateFormatBar returns for every kind but Text, so on edited web pages this size box is
    // never filled from the selection.
    if (webEdit) {
        // As wide as its longest size, "7 (36pt)".
        m_pFontSizeCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const char* size :
             {"1 (8pt)", "2 (10pt)", "3 (12pt)", "4 (14pt)", "5 (18pt)", "6 (24pt)", "7 (36pt)"}) {
            m_pFontSizeCombo->addItem(QString::fromUtf8(size));
        }
        // The edit text is cleared after the items are added, so no size shows at first.
        m_pFontSizeCombo->setEditText(QString());
    } else {
        // Text sizes are plain point values, which OnFontSizeChosen parses as numbers.
        for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
            m_pFontSizeCombo->addItem(QString::number(size));
        }
    }
    // The boxes take the focus when clicked only: a new window gives it to its view.
    m_pFontNameCombo->setFocusPolicy(Qt::ClickFocus);
    m_pFontSizeCombo->setFocusPolicy(Qt::ClickFocus);
    m_pFormatBar->addWidget(m_pFontNameCombo);
    m_pFormatBar->addWidget(m_pFontSizeCombo);
    if (webEdit) {
        // The edit view's formatting commands, as the main window's actions (0: a separator).
        constexpr UINT kWebFormatButtons[] = {ID_TOGGLE_BROWSE_MODE,
                                              0,
                                              ID_FONT_COLOR,
                                              0,
                                              ID_FORMAT_BOLD,
                                              ID_FORMAT_ITALIC,
                                              ID_FORMAT_UNDERLINE,
                                              0,
                                              ID_ALIGN_LEFT,
                                              ID_ALIGN_CENTER,
                                              ID_ALIGN_RIGHT,
                                              0,
                                              ID_NUMBERED_LIST,
                                              ID_BULLETED_LIST,
                                              ID_OUTDENT,
                                              ID_INDENT,
                                              0,
                                              ID_INSERT_LINK,
                                              ID_INSERT_IMAGE,
                                              0,
                                              ID_SUBSCRIPT,
                                              ID_SUPERSCRIPT};
        // Without the main window's command bars, the web bar keeps only its two font boxes.
        if (CommandBars* frameBars = m_app.GetFrameCommandBars()) {
            for (UINT id : kWebFormatButtons) {
                if (id == 0) {
                    m_pFormatBar->addSeparator();
                } else {
                    m_pFormatBar->addAction(frameBars->Action(id));
                }
            }
        }
    } else {
        // With NoInsert, typed values are applied but never added to the lists.
        m_pFontNameCombo->setInsertPolicy(QComboBox::NoInsert);
        m_pFontSizeCombo->setInsertPolicy(QComboBox::NoInsert);
        // A choice from the list arrives as activated; a typed value on Return, which the box
        // turns into activated only when the text differs from its current item.
        const auto follow = [this](QComboBox* box, void (CChildFrame::*chosen)(const QString&)) {
            connect(box, &QComboBox::textActivated, this,
                    [this, chosen](const QString& text) { (this->*chosen)(text); });
            // On Return the box is brought in step first, so the box's own handling of that key
            // finds the text equal to its current item and does not deliver it a second time.
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, box, chosen] {
                const QString text = box->currentText();
                ShowInFormatBox(box, text);
                (this->*chosen)(text);
            });
        };
        follow(m_pFontNameCombo, &CChildFrame::OnFontNameChosen);
        follow(m_pFontSizeCombo, &CChildFrame::OnFontSizeChosen);
    }
}

void CChildFrame::ShowInFormatBox(QComboBox* box, const QString& text) {
    // The current item stays in step with the text, so that Return after it is no second choice.
    const QSignalBlocker blocker(box);
    // For a typed "13", which is not in the list, findText gives -1. The index is cleared, and the
    // next line puts "13" back as the edit text, all while signals are blocked.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

void CChildFrame::SendCharFormat(const NMCHARFORMAT& record) {
    // Formats reach only Text sources, through the upper view's notify routing; the result value
    // is not used.
    if (m_pUpperView == nullptr || m_pAnalyzerView == nullptr ||
        m_pAnalyzerView->GetSourceKind() != SourceKind::Text) {
        return;
    }
    LRESULT result = 0;
    m_pUpperView->GetView()->RouteNotify(record, result);
}

void CChildFrame::OnFontNameChosen(const QString& face) {
    NMCHARFORMAT record;
    record.idFrom = ID_FONT_NAME_BOX;
    record.code = kNotifySetCharFormat;
    record.fields = NMCHARFORMAT::kFace;
    // Surrounding spaces are trimmed, and a name that is blank after trimming sends nothing.
    record.face = FromQString(face.trimmed());
    if (!record.face.IsEmpty()) {
        SendCharFormat(record);
    }
}

void CChildFrame::OnFontSizeChosen(const QString& size) {
    // Points as the box shows them, halves included, within what a rich text can hold.
    constexpr double kLargestPoints = 1638;
    bool number = false;
    // Example: "12.5" gives 12.5 × 20 + 0.5 = 250.5, which is stored as 250 twips. Input such as
    // "abc", "0.5" or "2000" returns without sending, so sizes stay within 20 to 32760 twips.
    const double points = size.trimmed().toDouble(&number);
    if (!number || points < 1 || points > kLargestPoints) {
        return;
    }
    NMCHARFORMAT record;
    record.idFrom = ID_FONT_SIZE_BOX;
    record.code = kNotifySetCharFormat;
    record.fields = NMCHARFORMAT::kSize;
    record.heightTwips = static_cast<int>(points * 20 + 0.5);
    SendCharFormat(record);
}

void CChildFrame::UpdateFormatBar() {
    if (m_pFormatBar == nullptr || m_pAnalyzerView == nullptr ||
        m_pAnalyzerView->GetSourceKind() != SourceKind::Text) {
        return;
    }
    // The get request starts with no field bits set; after the call the bits report which
    // properties the whole selection shares, and a missing bit shows an empty box.
    NMCHARFORMAT record;
    record.idFrom = ID_FONT_SIZE_BOX;
    record.code = kNotifyGetCharFormat;
    SendCharFormat(record);
    const auto show = [](QComboBox* box, const QString& text) {
        // The box being typed in is skipped so the user's typing is not overwritten, and unchanged
        // text is not reset.
        if (!box->hasFocus() && box->currentText() != text) {
            ShowInFormatBox(box, text);
        }
    };
    show(m_pFontNameCombo,
         (record.fields & NMCHARFORMAT::kFace) != 0 ? ToQString(record.face) : QString());
    // Twips are shown as points: 240 shows "12" and 250 shows "12.5".
    show(m_pFontSizeCombo, (record.fields & NMCHARFORMAT::kSize) != 0
                               ? QString::number(record.heightTwips / 20.0)
                               : QString());
}

bool CChildFrame::IsBrowseMode() const {
    // Browse mode means a web page that is not in edit mode, with both views present.
    return m_pAnalyzerView != nullptr && m_pUpperView != nullptr &&
           m_pAnalyzerView->GetSourceKind() == SourceKind::WebPage && !m_pAnalyzerView->IsWebEdit();
}

void CChildFrame::Warn(const char* utf8Text) {
    // Both the text and the fixed title go through Cp936Text before they are shown.
    UiServices::Current().MessageBox(this, Cp936Text(utf8Text), Cp936Text("提示"),
                                     MB_OK | MB_ICONWARNING);
}

void CChildFrame::OnAnalyseWords() {
    if (m_pAnalyzerView == nullptr) {
        return;
    }
    // The lists start at zero height, so each analysis first splits the rows evenly to show them.
    m_pSplitter->SplitEvenly();
    m_pAnalyzerView->StartAnalysis(0);
    m_bAnalysing = true;
    // Only an analysis of the whole text sets this flag, which IsAnalysisStarted reports;
    // analysing a selection leaves it unchanged.
    m_bAnalysisStarted = true;
}

void CChildFrame::OnAnalyseSelection() {
    if (m_pAnalyzerView == nullptr) {
        return;
    }
    // An empty selection gets a warning and no analysis.
    if (m_pAnalyzerView->GetSourceSelectedText().IsEmpty()) {
        Warn("请先选择需要进行分析生词的文本!");
        return;
    }
    m_pSplitter->SplitEvenly();
    m_pAnalyzerView->StartAnalysis(1);
    m_bAnalysing = true;
}

void CChildFrame::OnStopAnalysis() {
    if (m_pAnalyzerView == nullptr) {
        return;
    }
    m_pAnalyzerView->StopAnalysis();
    // Stopping clears only the running flag; m_bAnalysed is set only by OnAnalysisEnded.
    m_bAnalysing = false;
}

// The analyser calls this through AnalyzerFrame when its run ends.
void CChildFrame::OnAnalysisEnded() {
    m_bAnalysing = false;
    m_bAnalysed = true;
}

void CChildFrame::OnRemarkAll() {
    if (m_pAnalyzerView != nullptr) {
        m_pAnalyzerView->RemarkSource(0);
    }
}

void CChildFrame::OnRemarkSelection() {
    if (m_pAnalyzerView == nullptr) {
        return;
    }
    if (m_pAnalyzerView->GetSourceSelectedText().IsEmpty()) {
        Warn("请先选择需要进行标注的文本!");
        return;
    }
    m_pAnalyzerView->RemarkSource(1);
}

void CChildFrame::OnReadSelection() {
    if (m_pAnalyzerView == nullptr) {
        return;
    }
    if (m_pAnalyzerView->GetSourceSelectedText().IsEmpty()) {
        Warn("请先选择需要进行朗读的文本!");
        return;
    }
    m_pAnalyzerView->ReadAloud(1);
}

void CChildFrame::OnAddToDictionary() {
    if (m_pAnalyzerView != nullptr && m_pUpperView != nullptr) {
        m_pUpperView->OnAddToDictionary();
    }
}

void CChildFrame::OnDeleteRemarks() {
    if (m_pAnalyzerView != nullptr && m_pUpperView != nullptr) {
        m_pUpperView->OnDeleteRemarks();
    }
}

void CChildFrame::OnSelectPage(UINT id) {
    if (m_pAnalyzerView != nullptr) {
        m_pAnalyzerView->SelectPage(static_cast<int>(id - ID_TAB_PAGE_FIRST));
    }
}

void CChildFrame::OnZoom(UINT id) {
    if (IsBrowseMode()) {
        // The zoom step counts down from the last id: ID_ZOOM_LAST gives 0 and ID_ZOOM_FIRST gives
        // ID_ZOOM_LAST - ID_ZOOM_FIRST.
        m_pUpperView->Zoom(static_cast<int>(ID_ZOOM_LAST - id));
    }
}

void CChildFrame::OnCloseFrame() {
    // Asks to save a modified document, as closing by the File menu does.
    close();
}

void CChildFrame::OnMDIActivate(bool activate, CMDIChildWnd* activateWnd,
                                CMDIChildWnd* deactivateWnd) {
    CMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
    // When a text or statistics window becomes active, the main window's address box is left
    // empty; web pages keep whatever it holds.
    if (activate && m_pAnalyzerView != nullptr &&
        m_pAnalyzerView->GetSourceKind() != SourceKind::WebPage) {
        if (QComboBox* address = m_app.GetAddressCombo()) {
            address->setEditText(QString());
        }
    }
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // A window whose text is being annotated or counted stays until the run ends.
    if (m_app.m_bRemarking || m_app.IsCountingWords()) {
        event->ignore();
        return;
    }
    CMDIChildWnd::closeEvent(event);
}
