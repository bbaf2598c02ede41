/*
 * Supplies the dialog that edits one online dictionary and the settings page that lists them. The
 * page shows each record as name and address; RunEditor copies a record into the dialog and copies
 * the three fields back only on OK, so a cancelled edit leaves the record as it was.
 */
#include "lookup/window/OnlineDictPage.h"

#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kNameId = 1115;
constexpr int kURLId = 1116;

} // namespace

CDlgOnlineDictSetting::CDlgOnlineDictSetting(QWidget* parent) : CDialog(parent) {
    setObjectName(QStringLiteral("539"));
    setWindowTitle(QString::fromUtf8("在线词典"));
    auto* form = new QFormLayout;
    for (const auto& [id, label] :
         {std::pair{kNameId, "词典名称："}, std::pair{kURLId, "词典网址："}}) {
        auto* edit = new QLineEdit(this);
        // The id is how DoDataExchange finds this edit for its string member.
        SetControlId(edit, id);
        form->addRow(QString::fromUtf8(label), edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(
        new QLabel(QString::fromUtf8(" *说明：网址中用\"::WORD\"表示要查找的单词"), this));
    layout->addLayout(OkCancelRow(this));
}

void CDlgOnlineDictSetting::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kNameId, m_strName);
    DDX_Text(exchange, kURLId, m_strURL);
}

CPropPageOnlineDict::CPropPageOnlineDict()
    : CRecordListPage(Cp936Text("在线词典"), m_onlineDicts, {{"词典名称", 150}, {"词典网址", 300}},
                      FillNotice::Quiet) {
    setObjectName(QStringLiteral("538"));
}

std::vector<CString> CPropPageOnlineDict::RowTexts(const COnlineDictRecord& dictionary) const {
    return {dictionary.m_strName, dictionary.m_strURL};
}

bool CPropPageOnlineDict::RunEditor(COnlineDictRecord& dictionary) {
    CDlgOnlineDictSetting dialog(this);
    dialog.m_strName = dictionary.m_strName;
    dialog.m_strURL = dictionary.m_strURL;
    // The description has no edit here; carrying it through keeps it unchanged after OK.
    dialog.m_strDescription = dictionary.m_strDescription;
    // Cancel returns false with the record untouched.
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    dictionary.m_strName = dialog.m_strName;
    dictionary.m_strURL = dialog.m_strURL;
    dictionary.m_strDescription = dialog.m_strDescription;
    return true;
}
