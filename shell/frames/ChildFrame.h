#pragma once

#include "platform/ui/documents/FrameWnd.h"
#include "seams/AnalyzerPane.h"
#include "shell/frames/RowSplit.h"

#include <QSplitter>

class MainAppServices;
struct NMCHARFORMAT;
class QComboBox;
class QToolBar;
class SourceView;

// The two rows of a document window: the upper view above the word lists. It keeps the share of
// the joint height that the upper row takes through resizing; the lower row starts empty.
class CRowSplitterWnd : public QSplitter {
public:
    explicit CRowSplitterWnd(QWidget* parent = nullptr);

    // Both rows half of their joint height.
    void SplitEvenly();
    // What a double-click on the bar does: the upper row takes all, or the rows split again.
    void ToggleRows();
    double GetRatio() const { return m_split.Ratio(); }
    RowHeights GetHeights() const;

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Apply(RowHeights heights);

    RowSplit m_split;
};

// The window of one document: the upper view of the document's kind (the rich-edit view of a
// text, the edit or browse view of a web page, the log view of a statistics document) above the
// word analyser. It routes the analyser's commands to the analyser and the document commands to
// the upper view when the active view did not take them, and gives texts and edited pages the
// format toolbar "格式".
class CChildFrame : public CMDIChildWnd, public AnalyzerFrame {
public:
    explicit CChildFrame(MainAppServices& app);
    ~CChildFrame() override;

    bool OnCreateClient(CCreateContext* context) override;
    // Always shows the window maximised in the workspace.
    void ActivateFrame() override;
    void OnMDIActivate(bool activate, CMDIChildWnd* activateWnd,
                       CMDIChildWnd* deactivateWnd) override;

    AnalyzerPane* GetAnalyzerView() const { return m_pAnalyzerView; }
    SourceView* GetUpperView() const { return m_pUpperView; }
    CRowSplitterWnd* GetSplitter() const { return m_pSplitter; }
    QToolBar* GetFormatBar() const { return m_pFormatBar; }
    // The font boxes of a text's format bar show the selection's face and size (empty where the
    // selection mixes them); a box being edited is left alone. Run at idle time.
    void UpdateFormatBar();
    QComboBox* m_pFontNameCombo = nullptr;
    QComboBox* m_pFontSizeCombo = nullptr;
    bool m_bAnalysing = false;
    bool m_bAnalysed = false;
    bool m_bAnalysisStarted = false;

    // The upper view's class for a document class (and, for web pages, the edit mode).
    static CString UpperViewClass(const CString& documentClass, bool webEditMode);

    // AnalyzerFrame
    void OnAnalysisEnded() override;
    bool IsAnalysisStarted() const override { return m_bAnalysisStarted; }
    void OnAnalyseWords() override;
    void OnRemarkAll() override;
    void OnRemarkSelection() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool IsBrowseMode() const;
    void Warn(const char* utf8Text);
    void OnAnalyseSelection();
    void OnStopAnalysis();
    void OnReadSelection();
    void OnAddToDictionary();
    void OnDeleteRemarks();
    void OnSelectPage(UINT id);
    void OnZoom(UINT id);
    void OnCloseFrame();
    void MakeFormatBar(bool webEdit);
    // The face or size chosen in a font box, for the text's selection.
    static void ShowInFormatBox(QComboBox* box, const QString& text);
    void OnFontNameChosen(const QString& face);
    void OnFontSizeChosen(const QString& size);
    void SendCharFormat(const NMCHARFORMAT& record);
    void MapRouted(UINT id, std::function<void(AnalyzerPane&)> action);

    MainAppServices& m_app;
    CRowSplitterWnd* m_pSplitter = nullptr;
    SourceView* m_pUpperView = nullptr;
    AnalyzerPane* m_pAnalyzerView = nullptr;
    QToolBar* m_pFormatBar = nullptr;
};
