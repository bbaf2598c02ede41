/*
 * Two small dialogs. The word-entry dialog shows a word that cannot be edited, its explanation,
 * which can, and a check box; all three are tied by id to its members through DoDataExchange, and
 * its buttons carry IDOK and IDCANCEL. The file-type dialog shows two group boxes, each a
 * description with a button. Each button sets m_nFileType, 0 for rich text and 1 for plain text,
 * before it ends the dialog with IDOK.
 */
#include "analysis/views/TextDialogs.h"

#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWordId = 1103;
constexpr int kExplanationId = 1104;
constexpr int kAddToDictionaryId = 1027;
constexpr int kSaveAsRtfId = 1142;
constexpr int kSaveAsTextId = 1143;

// Makes a button with a UTF-8 label and gives it a control id.
QPushButton* Button(QWidget* parent, const char* text, int id) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    return button;
}

} // namespace

CWordListWordEntryDlg::CWordListWordEntryDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("查看"));
    auto* word = new QLineEdit(this);
    word->setReadOnly(true);
    SetControlId(word, kWordId);
    auto* explanation = new QPlainTextEdit(this);
    SetControlId(explanation, kExplanationId);
    auto* add = new QCheckBox(QString::fromUtf8("保存修改后，添加到词典"), this);
    SetControlId(add, kAddToDictionaryId);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QString::fromUtf8("单词:"), this), 0, 0);
    fields->addWidget(word, 0, 1);
    fields->addWidget(new QLabel(QString::fromUtf8("解释:"), this), 1, 0, Qt::AlignTop);
    fields->addWidget(explanation, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addStretch();
    // As the default button, "save" takes Enter anywhere outside the multi-line explanation, which
    // keeps Enter for itself.
    auto* save = Button(this, "保存修改(&S)", IDOK);
    save->setDefault(true);
    buttons->addWidget(save);
    buttons->addWidget(Button(this, "关闭(&C)", IDCANCEL));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(420, 260);
}

void CWordListWordEntryDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Text(exchange, kWordId, m_strWord);
    DDX_Text(exchange, kExplanationId, m_strExplanation);
    DDX_Check(exchange, kAddToDictionaryId, m_bAddToDictionary);
}

CDlgSelectTextFileType::CDlgSelectTextFileType(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QString::fromUtf8("选择文档类型"));
    // Builds one group box and returns both the box and its button, so the caller can lay out the
    // box and connect the button.
    auto group = [this](const char* title, const char* text, const char* button, int id) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        auto* label = new QLabel(QString::fromUtf8(text), box);
        label->setWordWrap(true);
        auto* layout = new QHBoxLayout(box);
        // With a stretch factor of 1 the label takes the spare width, while the button keeps its
        // own size.
        layout->addWidget(label, 1);
        auto* push = Button(box, button, id);
        layout->addWidget(push);
        return std::make_pair(box, push);
    };
    auto [rtfBox, rtf] =
        group("RTF格式", "保存为富文本格式(Rich Text Format)，能够保存文档中的标注颜色等格式。",
              "保存为RTF格式", kSaveAsRtfId);
    auto [textBox, text] = group("纯文本格式", "保存为纯文本文件，文档中的标注颜色等格式将丢失。",
                                 "保存为纯文本格式", kSaveAsTextId);
    // Rich text is the default, so Enter saves as RTF.
    rtf->setDefault(true);
    connect(rtf, &QPushButton::clicked, this, [this] { OnSaveAsRtf(); });
    connect(text, &QPushButton::clicked, this, [this] { OnSaveAsText(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtfBox);
    layout->addWidget(textBox);
}

void CDlgSelectTextFileType::OnSaveAsRtf() {
    // The choice is set before EndDialog, so the caller reads it once the dialog has returned.
    m_nFileType = 0;
    EndDialog(IDOK);
}

void CDlgSelectTextFileType::OnSaveAsText() {
    m_nFileType = 1;
    EndDialog(IDOK);
}
