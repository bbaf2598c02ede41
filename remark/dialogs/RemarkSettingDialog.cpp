/*
 * Builds and runs the word annotation style dialog. The constructor lays out a format group and a
 * content group of controls tagged with ids, DoDataExchange moves the public fields to and from
 * those controls, and GetRemarkStyle copies the accepted fields into a CRemarkSetting.
 * OnShowWindow pushes the fields to the controls on each show, so a dialog kept alive reopens with
 * the last accepted values. On OK, with a manager set, a changed colour is stored in the manager's
 * options and saved.
 */
#include "remark/dialogs/RemarkSettingDialog.h"

#include "engine/config/RemarkSetting.h"
#include "engine/manager/DictManager.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/SettingsWriteError.h"
#include "platform/ui/widgets/ColorButton.h"
#include "platform/ui/widgets/DialogItem.h"
#include "remark/core/RemarkText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kColorId = 1064;
constexpr int kIncludeExplainId = 1035;
constexpr int kIncludeGroupId = 1036;
constexpr int kItalicId = 1028;
constexpr int kSubScriptId = 1054;
constexpr int kFontSizeId = 1062;
constexpr int kIncludePhoneId = 1053;
// These are the items offered in the size box. The first one is a word rather than a number;
// GetRemarkStyle turns the chosen text into a size with remark::FontSizeFromText.
constexpr const char* kFontSizes[] = {"普通", "8", "9", "10", "12", "14", "18", "24", "36"};

// Tags the box with id so that GetDlgItem and DDX_Check can find it. The Qt parent takes
// ownership, and the layout only places it.
QCheckBox* AddCheck(QWidget* parent, QLayout* layout, int id, const char* text) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    SetControlId(box, id);
    layout->addWidget(box);
    return box;
}

} // namespace

CRemarkSettingDialog::CRemarkSettingDialog(CDictManager* manager, QWidget* parent)
    : CDialog(parent), m_strFontSize(Cp936Text("普通")), m_pManager(manager) {
    setWindowTitle(QString::fromUtf8("单词标注"));
    auto* format = new QGroupBox(QString::fromUtf8("标注格式"), this);
    auto* color = new CColorButton(format);
    SetControlId(color, kColorId);
    auto* size = new QComboBox(format);
    SetControlId(size, kFontSizeId);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("字体颜色:"), color);
    form->addRow(QString::fromUtf8("字体大小:"), size);
    auto* effects = new QHBoxLayout;
    AddCheck(format, effects, kItalicId, "斜体");
    AddCheck(format, effects, kSubScriptId, "下标");
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->addLayout(form);
    formatLayout->addLayout(effects);

    auto* content = new QGroupBox(QString::fromUtf8("标注内容"), this);
    auto* contentLayout = new QVBoxLayout(content);
    AddCheck(content, contentLayout, kIncludeExplainId, "包含解释");
    AddCheck(content, contentLayout, kIncludeGroupId, "包含组");
    AddCheck(content, contentLayout, kIncludePhoneId, "包含音标");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(format);
    layout->addWidget(content);
    layout->addLayout(OkCancelRow(this));
}

void CRemarkSettingDialog::DoDataExchange(CDataExchange* exchange) {
    DDX_ButtonColor(exchange, kColorId, m_crColor);
    DDX_Check(exchange, kIncludeExplainId, m_bIncludeExplain);
    DDX_Check(exchange, kIncludeGroupId, m_bIncludeGroup);
    DDX_Check(exchange, kItalicId, m_bItalic);
    DDX_Check(exchange, kSubScriptId, m_bSubScript);
    DDX_CBString(exchange, kFontSizeId, m_strFontSize);
    DDX_Check(exchange, kIncludePhoneId, m_bIncludePhone);
}

bool CRemarkSettingDialog::OnInitDialog() {
    auto* size = qobject_cast<QComboBox*>(GetDlgItem(kFontSizeId));
    // The box is cleared first so that a second initialisation does not add the sizes twice.
    size->clear();
    for (const char* text : kFontSizes) {
        size->addItem(QString::fromUtf8(text));
    }
    CDialog::OnInitDialog();
    auto* color = qobject_cast<CColorButton*>(GetDlgItem(kColorId));
    // The button's default colour is taken from m_crColor as it stands at initialisation.
    color->SetDefaultColor(m_crColor);
    color->SetMoreColorsText(Cp936Text("更多颜色..."));
    color->SetAutomaticText(Cp936Text("自动"));
    return true;
}

void CRemarkSettingDialog::OnShowWindow(bool show) {
    if (show) {
        // Pushing the fields on every show, not only at initialisation, makes values set by code
        // between two runs appear in the controls.
        UpdateData(false);
    }
    CDialog::OnShowWindow(show);
}

void CRemarkSettingDialog::OnOK() {
    // If reading the controls fails, the dialog stays open and nothing is stored.
    if (!UpdateData(true)) {
        return;
    }
    // A write happens only when the colour differs from the stored option, so an OK with the same
    // colour touches no file. A failed write is reported, but the dialog still closes with IDOK.
    if (m_pManager != nullptr && m_crColor != m_pManager->Options().crRemarkColor) {
        m_pManager->EditOptions().crRemarkColor = m_crColor;
        const platform::IoStatus saved = m_pManager->SaveOptions();
        if (!saved.IsOk()) {
            ShowSettingsWriteError(this, m_pManager->ConfigPath(), saved);
        }
    }
    EndDialog(IDOK);
}

void CRemarkSettingDialog::GetRemarkStyle(CRemarkSetting& style) const {
    style.m_nFontSize = remark::FontSizeFromText(m_strFontSize);
    // Each int flag is normalised to 0 or 1, so a nonzero value such as 2 is stored as 1.
    style.m_bIncludeExplain = m_bIncludeExplain != 0 ? 1 : 0;
    style.m_bIncludeGroup = m_bIncludeGroup != 0 ? 1 : 0;
    style.m_bIncludePhone = m_bIncludePhone != 0 ? 1 : 0;
    style.m_bItalic = m_bItalic != 0 ? 1 : 0;
    style.m_bSubScript = m_bSubScript != 0 ? 1 : 0;
    style.m_crRemarkColor = m_crColor;
}
