/*
 * Builds the export settings dialog and drives one export from it. The constructor tags each check
 * box and the format combo with a control id. DoDataExchange uses those ids to move values between
 * the controls and the int and CString members. GetColumns and IsHtmlFormat then read those
 * members. ExportWordLists runs the dialog and collects the pages. It builds the whole text or
 * HTML in memory, asks for a path, and writes the file.
 */
#include "analysis/views/ExportSettingDialog.h"

#include "engine/support/TextFileIO.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"
#include "suite/WebAddresses.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The control ids are the only link between each control and its member in DoDataExchange, so an
// id here must match its DDX call.
constexpr int kWordId = 1027;
constexpr int kExplanationId = 1035;
constexpr int kCountId = 1036;
constexpr int kHistoryTotalId = 1055;
constexpr int kHistoryFilesId = 1056;
constexpr int kPhoneticId = 1028;
constexpr int kFormatId = 1062;

} // namespace

CExportSettingDlg::CExportSettingDlg(QWidget* parent)
    : CDialog(parent), m_strFormat(Cp936Text("网页格式")) {
    setWindowTitle(QString::fromUtf8("导出设置"));
    auto* content = new QGroupBox(QString::fromUtf8("导出内容"), this);
    auto* boxes = new QGridLayout(content);
    const struct {
        int id;
        const char* text;
    } checks[] = {{kWordId, "单词"},
                  {kExplanationId, "解释"},
                  {kCountId, "次数"},
                  {kHistoryTotalId, "历史总次数"},
                  {kHistoryFilesId, "历史文件次数"},
                  {kPhoneticId, "音标"}};
    int index = 0;
    for (const auto& check : checks) {
        auto* box = new QCheckBox(QString::fromUtf8(check.text), content);
        SetControlId(box, check.id);
        // The word box is disabled, so m_bWord keeps its default of 1 and the word column is
        // always exported.
        box->setEnabled(check.id != kWordId);
        // Two boxes per row: index 3 ("历史总次数") goes to row 1, column 1, and the six boxes fill
        // three rows.
        boxes->addWidget(box, index / 2, index % 2);
        ++index;
    }
    auto* format = new CComboBox(this);
    SetControlId(format, kFormatId);
    format->AddString(Cp936Text("文本格式"));
    format->AddString(Cp936Text("网页格式"));
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QString::fromUtf8("导出格式："), this));
    formatRow->addWidget(format, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(content);
    layout->addLayout(formatRow);
    layout->addLayout(OkCancelRow(this));
}

void CExportSettingDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Check(exchange, kWordId, m_bWord);
    DDX_Check(exchange, kExplanationId, m_bExplanation);
    DDX_Check(exchange, kCountId, m_bCount);
    DDX_Check(exchange, kHistoryTotalId, m_bHistoryTotal);
    DDX_Check(exchange, kHistoryFilesId, m_bHistoryFiles);
    DDX_Check(exchange, kPhoneticId, m_bPhonetic);
    // The combo is exchanged by its string, not its index, which is why IsHtmlFormat compares
    // text.
    DDX_CBString(exchange, kFormatId, m_strFormat);
}

ExportColumns CExportSettingDlg::GetColumns() const {
    ExportColumns columns;
    // Any non-zero check value counts as on.
    columns.word = m_bWord != 0;
    columns.explanation = m_bExplanation != 0;
    columns.count = m_bCount != 0;
    columns.historyTotal = m_bHistoryTotal != 0;
    columns.historyFiles = m_bHistoryFiles != 0;
    columns.phonetic = m_bPhonetic != 0;
    return columns;
}

bool CExportSettingDlg::IsHtmlFormat() const {
    return m_strFormat.CompareNoCase(Cp936Text("网页格式")) == 0;
}

void ExportWordLists(QWidget* owner, const std::function<std::vector<ExportPage>()>& collect,
                     bool blankLineAfterPage) {
    // Made on the stack, so each export starts from the member defaults rather than the last
    // choices.
    CExportSettingDlg settings(owner);
    if (settings.DoModal() != IDOK) {
        return;
    }
    const bool html = settings.IsHtmlFormat();
    // The pages are collected only after OK, so a cancelled dialog costs no collecting.
    const std::vector<ExportPage> pages = collect();
    // The whole file content is built before the save dialog, so the text reflects the pages as
    // they were at collection time.
    const CTextFileIO file(
        html ? BuildExportHtml(pages, settings.GetColumns(), Cp936Text("单词列表"),
                               CString(suite_web::Addresses().home.c_str()))
             : CString(BuildExportText(pages, settings.GetColumns(), blankLineAfterPage)));
    FileDialogRequest request;
    request.open = false;
    request.defaultExtension = html ? "htm" : "txt";
    // Filters are '|'-separated pairs of description and pattern, ended by "||".
    request.filter = html ? Cp936Text("网页文件 (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||")
                          : Cp936Text("文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.overwritePrompt = true;
    CString path;
    // Cancelling the save dialog returns without writing and without any message.
    if (!UiServices::Current().ChooseFile(owner, request, path)) {
        return;
    }
    const platform::IoStatus written = file.WriteFile(path);
    if (!written.IsOk()) {
        // The message joins the path with the failure text that FailureReasonText derives from the
        // returned status.
        ShowError(UiServices::Current(), owner,
                  Cp936Text("无法写入文件 ") + path + Cp936Text("：") +
                      platform::FailureReasonText(written));
    }
}
