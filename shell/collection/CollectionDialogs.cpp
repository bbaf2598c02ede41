/*
 * Builds the English collection's Qt dialogs and pane, whose controls are looked up by numeric id,
 * plus wrappers that report load and save failures. The sentence dialog edits one entry's English
 * text and note. The browser loads the whole file into records it owns and lists them, with each
 * row carrying its record's pointer, and it saves after every change. The helper pane keeps no
 * records: each add reads the file again, appends one entry and saves. At every exchange,
 * multi-line texts are converted between their stored "\r\n" form and the "\n" form an edit holds.
 */
#include "shell/collection/CollectionDialogs.h"

#include "engine/support/TextFileIO.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/FrameworkText.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "platform/ui/widgets/ListCtrl.h"
#include "seams/AnalyzerPane.h"
#include "seams/MainAppServices.h"
#include "seams/SourceView.h"
#include "shell/collection/Collection.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Controls of CDialogSentence (175).
constexpr int kSentenceEnglishId = 1008;
constexpr int kSentenceNoteId = 1011;
// Controls of CCollectBrowserDlg (178).
constexpr int kDeleteId = 1072;
constexpr int kEditId = 1073;
constexpr int kAddId = 1074;
constexpr int kExportId = 1075;
constexpr int kPreviewId = 1076;
constexpr int kListId = 1079;
// Width of each of the browser list's two columns.
constexpr int kColumnWidth = 200;
// Controls of CCollectHelperView (176).
constexpr int kFormEnglishLabelId = 1066;
constexpr int kFormNoteLabelId = 1067;
constexpr int kFormEnglishId = 1068;
constexpr int kFormSourceId = 1069;
constexpr int kFormNoteId = 1070;
constexpr int kFormAddId = 1071;
constexpr int kFormBrowseId = 1110;

// Multi-line texts keep the original platform's "\r\n" line ends in memory and in the file; a
// multi-line edit here holds lines ending in "\n" (it would show "\r" as a line of its own).
CString ToEditLines(CString text) {
    // Only "\r\n" pairs change, so "a\r\nb" becomes "a\nb" and a lone "\r" is left as it is.
    text.Replace(CString("\r\n"), CString("\n"));
    return text;
}
CString FromEditLines(CString text) {
    // Collapsing first keeps existing pairs from becoming "\r\r\n": "a\r\nb\nc" goes to "a\nb\nc",
    // then to "a\r\nb\r\nc".
    text.Replace(CString("\r\n"), CString("\n"));
    text.Replace(CString("\n"), CString("\r\n"));
    return text;
}

// DDX_Text exchanges the edit-form copy, which only reaches the member when saving and when the
// exchange has not failed.
void ExchangeLines(CDataExchange* exchange, int id, CString& value) {
    CString lines = ToEditLines(value);
    DDX_Text(exchange, id, lines);
    if (exchange->m_bSaveAndValidate && !exchange->Failed()) {
        value = FromEditLines(lines);
    }
}

QPushButton* Button(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    // Without auto-default, pressing Enter in the dialog does not trigger whichever of these
    // buttons last had focus.
    button->setAutoDefault(false);
    return button;
}

QPlainTextEdit* LinesEdit(QWidget* parent, int id) {
    auto* edit = new QPlainTextEdit(parent);
    SetControlId(edit, id);
    // Tab moves to the next control instead of typing a tab into the text.
    edit->setTabChangesFocus(true);
    return edit;
}

} // namespace

bool LoadCollectionReported(MainAppServices& app, CObArray& records, QWidget* owner) {
    if (app.LoadCollection(records)) {
        return true;
    }
    // The message names the path GetCollectFile reports.
    ShowError(UiServices::Current(), owner, CollectionDamagedText(app.GetCollectFile()));
    return false;
}

bool SaveCollectionReported(MainAppServices& app, CObArray& records, QWidget* owner) {
    if (app.SaveCollection(records)) {
        return true;
    }
    ShowError(UiServices::Current(), owner, CollectionSaveFailedText(app.GetCollectFile()));
    return false;
}

CDialogSentence::CDialogSentence(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("英文收集"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("英文收集："), this));
    layout->addWidget(LinesEdit(this, kSentenceEnglishId), 1);
    layout->addWidget(new QLabel(QString::fromUtf8("备注："), this));
    layout->addWidget(LinesEdit(this, kSentenceNoteId), 1);
    QHBoxLayout* buttons = OkCancelRow(this);
    // OkCancelRow's buttons are found by id and relabelled; an id that is not a push button keeps
    // its text.
    for (const auto& [id, text] : {std::pair{IDOK, "确定(&Y)"}, std::pair{IDCANCEL, "取消(&C)"}}) {
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(id))) {
            button->setText(QString::fromUtf8(text));
        }
    }
    layout->addLayout(buttons);
    resize(360, 260);
}

void CDialogSentence::DoDataExchange(CDataExchange* exchange) {
    ExchangeLines(exchange, kSentenceEnglishId, m_strEnglish);
    ExchangeLines(exchange, kSentenceNoteId, m_strNote);
}

// A failed exchange or an empty English text keeps the dialog open, so after IDOK m_strEnglish is
// not empty; when refused, the members already hold the typed texts.
void CDialogSentence::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    if (m_strEnglish.IsEmpty()) {
        ShowError(UiServices::Current(), this, Cp936Text("请填写要收集英文!"));
        return;
    }
    EndDialog(IDOK);
}

// The array is given CCollect's runtime class for the records it reads; the constructor only
// builds widgets, and the file is loaded at OnInitDialog.
CCollectBrowserDlg::CCollectBrowserDlg(MainAppServices& app, QWidget* parent)
    : CDialog(parent), m_app(app), m_records(&CCollect::runtimeClass),
      m_pList(new CListCtrl(this)) {
    setWindowTitle(QString::fromUtf8("英文收集浏览"));
    // The browser's icon is the style's information icon.
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView));
    SetControlId(m_pList, kListId);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const struct {
        int id;
        const char* text;
        void (CCollectBrowserDlg::*handler)();
    } actions[] = {
        {kExportId, "导出文本", &CCollectBrowserDlg::OnExport},
        {kAddId, "添加", &CCollectBrowserDlg::OnAdd},
        {kEditId, "修改", &CCollectBrowserDlg::OnEdit},
        {kDeleteId, "删除", &CCollectBrowserDlg::OnDelete},
    };
    // Each lambda holds its own copy of the member pointer, so the buttons call export, add, edit
    // and delete in that order, right-aligned by the stretch.
    for (const auto& action : actions) {
        QPushButton* button = Button(this, action.id, action.text);
        connect(button, &QPushButton::clicked, this,
                [this, handler = action.handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    // Any change in the list refreshes the preview, and double-clicking a row edits it.
    connect(m_pList, &CListCtrl::itemChanged, this, [this](const NMLISTVIEW&) { OnItemChanged(); });
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, [this](int) { OnEdit(); });
    // The list and the preview share the dialog's growth equally.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_pList, 1);
    layout->addWidget(LinesEdit(this, kPreviewId), 1);
    resize(480, 420);
}

CCollectBrowserDlg::~CCollectBrowserDlg() {
    // The rows point at the records: nothing the list reports while it goes may reach them.
    m_pList->disconnect(this);
    DeleteCollection(m_records);
}

bool CCollectBrowserDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A failed load has been reported already, and the list is still filled with whatever records
    // are there.
    LoadCollectionReported(m_app, m_records, this);
    // Columns are inserted only when there are none, so another init does not duplicate them.
    if (m_pList->GetColumnCount() == 0) {
        m_pList->InsertColumn(0, Cp936Text("英文收集"), LVCFMT_LEFT, kColumnWidth);
        m_pList->InsertColumn(1, Cp936Text("备注"), LVCFMT_LEFT, kColumnWidth);
        m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    }
    FillList();
    return true;
}

void CCollectBrowserDlg::DoDataExchange(CDataExchange* exchange) {
    ExchangeLines(exchange, kPreviewId, m_strPreview);
}

void CCollectBrowserDlg::FillList() {
    m_pList->DeleteAllItems();
    for (int i = 0; i < m_records.GetSize(); ++i) {
        auto* record = static_cast<CCollect*>(m_records.GetAt(i));
        const int row = m_pList->InsertItem(m_pList->GetItemCount(), record->m_strEnglish);
        m_pList->SetItemText(row, 1, record->m_strNote);
        // The row keeps the record's address, which FirstSelected reads back, so rows find their
        // records by pointer and not by index in m_records.
        m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(record));
    }
}

// Only the first selected row counts, so with several rows selected, edit, delete and the preview
// use that one.
CCollect* CCollectBrowserDlg::FirstSelected(int& row) const {
    const std::vector<int> selected = m_pList->GetSelectedRows();
    if (selected.empty()) {
        row = -1;
        return nullptr;
    }
    row = selected.front();
    return reinterpret_cast<CCollect*>(m_pList->GetItemData(row));
}

void CCollectBrowserDlg::OnItemChanged() {
    // Cleared first, so with no selection the preview control is emptied by the UpdateData(false)
    // that follows.
    m_strPreview.Empty();
    int row = -1;
    if (const CCollect* record = FirstSelected(row)) {
        m_strPreview = CollectPreviewText(*record);
    }
    UpdateData(false);
}

void CCollectBrowserDlg::Save() {
    SaveCollectionReported(m_app, m_records, this);
}

void CCollectBrowserDlg::OnDelete() {
    int row = -1;
    if (CCollect* record = FirstSelected(row)) {
        if (UiServices::Current().MessageBox(this, Cp936Text("是否确认删除选择的英文收集?"),
                                             Cp936Text("删除"),
                                             MB_ICONQUESTION | MB_YESNO) != IDYES) {
            return;
        }
        record->m_bDeleted = true;
        // The row goes before the save, because the save deletes the marked record and no row may
        // still hold its address.
        m_pList->DeleteItem(row);
    }
    // The save drops the marked record, and saves also when nothing was selected.
    Save();
}

void CCollectBrowserDlg::OnEdit() {
    int row = -1;
    CCollect* record = FirstSelected(row);
    if (record == nullptr) {
        return;
    }
    // The dialog edits copies, so cancelling leaves the record and its row untouched.
    CDialogSentence sentence(this);
    sentence.m_strEnglish = record->m_strEnglish;
    sentence.m_strNote = record->m_strNote;
    if (sentence.DoModal() != IDOK) {
        return;
    }
    record->m_strEnglish = sentence.m_strEnglish;
    record->m_strNote = sentence.m_strNote;
    m_pList->SetItemText(row, 0, record->m_strEnglish);
    m_pList->SetItemText(row, 1, record->m_strNote);
    Save();
}

void CCollectBrowserDlg::OnAdd() {
    CDialogSentence sentence(this);
    if (sentence.DoModal() != IDOK) {
        return;
    }
    auto* record = new CCollect;
    record->m_strEnglish = sentence.m_strEnglish;
    record->m_strNote = sentence.m_strNote;
    // The record joins the array before the save so it is written; its row is added afterwards,
    // whether or not the save succeeded.
    m_records.Add(record);
    Save();
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), record->m_strEnglish);
    m_pList->SetItemText(row, 1, record->m_strNote);
    m_pList->SetItemData(row, reinterpret_cast<std::uintptr_t>(record));
}

void CCollectBrowserDlg::OnExport() {
    FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "txt";
    request.filter = Cp936Text("文本文件 (*.txt)|*.txt");
    request.overwritePrompt = true;
    CString path;
    if (!UiServices::Current().ChooseFile(this, request, path)) {
        return;
    }
    // The export follows the order of m_records; records dropped by earlier saves are no longer in
    // it.
    const CTextFileIO file(CString(CollectExportText(m_records)));
    // A failed write shows the path and the reason text for its status.
    if (const platform::IoStatus written = file.WriteFile(path); !written.IsOk()) {
        ShowError(UiServices::Current(), this,
                  Cp936Text("无法写入文件 ") + path + Cp936Text("：") +
                      platform::FailureReasonText(written));
    }
}

CCollectHelperView::CCollectHelperView(MainAppServices& app) : m_app(app) {
    auto* englishLabel = new QLabel(QString::fromUtf8("英文收集："), this);
    SetControlId(englishLabel, kFormEnglishLabelId);
    auto* noteLabel = new QLabel(QString::fromUtf8("备注:"), this);
    SetControlId(noteLabel, kFormNoteLabelId);
    QPushButton* source = Button(this, kFormSourceId, "来源");
    QPushButton* browse = Button(this, kFormBrowseId, "浏览全部");
    QPushButton* add = Button(this, kFormAddId, "添加");
    connect(source, &QPushButton::clicked, this, [this] { OnSource(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    // The two texts share the pane's growth; the source button stays right of the note's label,
    // the browse and add buttons at the bottom corners.
    auto* layout = new QGridLayout(this);
    layout->addWidget(englishLabel, 0, 0, 1, 3);
    layout->addWidget(LinesEdit(this, kFormEnglishId), 1, 0, 1, 3);
    layout->addWidget(noteLabel, 2, 0);
    layout->addWidget(source, 2, 2);
    layout->addWidget(LinesEdit(this, kFormNoteId), 3, 0, 1, 3);
    layout->addWidget(browse, 4, 0);
    layout->addWidget(add, 4, 2);
    // Rows 1 and 3 hold the two edits; column 1 is empty and takes the width, pushing the
    // right-hand buttons to the edge.
    layout->setRowStretch(1, 1);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
}

bool CCollectHelperView::ReadTexts() {
    CString* members[] = {&m_strEnglish, &m_strNote};
    const int ids[] = {kFormEnglishId, kFormNoteId};
    for (int i = 0; i < 2; ++i) {
        // Stops at the first text that cannot be stored and focuses its control; when only the
        // note fails, m_strEnglish has already taken the new text.
        QWidget* control = ::GetDlgItem(this, ids[i]);
        CString text;
        QString unmappable;
        if (!FromQStringChecked(ControlText(control), text, &unmappable)) {
            UiServices::Current().MessageBox(
                this, FormatFrameworkText(FrameworkText::TextNotStorable, FromQString(unmappable)),
                {}, MB_OK | MB_ICONEXCLAMATION);
            control->setFocus();
            return false;
        }
        *members[i] = FromEditLines(text);
    }
    return true;
}

// Rewrites both controls from the members in edit form, replacing whatever was typed.
void CCollectHelperView::WriteTexts() {
    ::SetDlgItemText(this, kFormEnglishId, ToEditLines(m_strEnglish));
    ::SetDlgItemText(this, kFormNoteId, ToEditLines(m_strNote));
}

void CCollectHelperView::OnAdd() {
    if (!ReadTexts()) {
        return;
    }
    if (m_strEnglish.IsEmpty()) {
        ShowError(UiServices::Current(), this, Cp936Text("请填写要收集的英文!"));
        return;
    }
    // The file is read afresh at every add; nothing is kept between adds.
    CObArray records(&CCollect::runtimeClass);
    // A failed load is reported but the add goes on, so the entry is saved into an otherwise empty
    // array; SaveCollection keeps the damaged file first.
    LoadCollectionReported(m_app, records, this);
    auto* record = new CCollect;
    record->m_strEnglish = m_strEnglish;
    record->m_strNote = m_strNote;
    records.Add(record);
    // The texts are cleared only after a successful save, so a failed one leaves them for another
    // try.
    if (SaveCollectionReported(m_app, records, this)) {
        m_strEnglish.Empty();
        m_strNote.Empty();
        WriteTexts();
    }
    // Frees every record, the new one included.
    DeleteCollection(records);
}

CString CCollectHelperView::ActiveSource() const {
    AnalyzerPane* pane = m_app.GetActiveAnalyzerView();
    if (pane == nullptr) {
        return {};
    }
    switch (pane->GetSourceKind()) {
    case SourceKind::Text: {
        const CDocument* document = pane->GetView()->GetDocument();
        // A text source counts only when the document came from the application's text template;
        // any other document gives an empty path.
        const bool textDocument =
            document != nullptr && document->GetDocTemplate() == m_app.GetTextTemplate();
        return textDocument ? document->GetPathName() : CString();
    }
    case SourceKind::WebPage:
        // The upper view is the edit view when the page is edited, else the browse view.
        return pane->GetSourceView() != nullptr ? pane->GetSourceView()->GetLocationURL()
                                                : CString();
    case SourceKind::StatisticsLog:
        break;
    }
    return {};
}

void CCollectHelperView::OnSource() {
    // The texts are read first so that the typed note survives the rewrite, and "abc" becomes
    // "abc[来源：" + source + "]"; an empty source still appends the brackets.
    if (!ReadTexts()) {
        return;
    }
    m_strNote += Cp936Text("[来源：") + ActiveSource() + "]";
    WriteTexts();
}

void CCollectHelperView::OnBrowse() {
    // Modal over the main window; the browser loads and saves on its own, so the pane has nothing
    // to refresh afterwards.
    CCollectBrowserDlg browser(m_app, m_app.GetMainWnd());
    browser.DoModal();
}
