/*
 * Builds the options page as Qt widgets tagged with numeric control ids, moves the page's members
 * in and out of those controls, and runs three buttons that act at once. The constructor makes
 * every control, the hidden ones included, so the id-based exchange finds each of them.
 * OnInitDialog fills the two combo lists and lets the base class load the members. DoDataExchange
 * carries the check boxes both ways and reads back the page-size text, while OnOK reads the web
 * font size. CopyOptionsToPage and CopyPageToOptions move the same fields between the page and the
 * options, and the font button converts the stored character format to a FontChoice and back.
 */
#include "shell/options/PropPageOption.h"

#include "engine/config/DictOptions.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/widgets/ComboBox.h"
#include "platform/ui/widgets/DialogItem.h"
#include "seams/MainAppServices.h"
#include "shell/options/OptionTexts.h"

#include <climits>
#include <cstring>
#include <initializer_list>
#include <utility>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ids of the two combo boxes, the label and the three buttons; SetControlId tags the widgets with
// them, and GetDlgItem, GetDlgItemText and the exchange find the widgets by them, so each must
// match its use below.
constexpr int kPageSizeId = 1062;
constexpr int kWebFontSizeId = 1131;
constexpr int kWebFontSizeLabelId = 1132;
constexpr int kFontId = 1080;
constexpr int kClearHistoryId = 1102;
constexpr int kRepairPluginId = 1160;

// The rich edit control's effect and mask bits that the font dialog fills.
constexpr std::uint32_t kItalic = 0x2;
constexpr std::uint32_t kUnderline = 0x4;
constexpr std::uint32_t kStrikeOut = 0x8;
// StoreChoice marks all of these fields valid in dwMask, so each field the dialog fills counts,
// including an effect bit that is off.
constexpr std::uint32_t kFontDialogMask = CFE_BOLD | kItalic | kUnderline | kStrikeOut |
                                          0x08000000 /* charset */ | 0x20000000 /* face */ |
                                          0x40000000 /* colour */ | 0x80000000 /* size */;

// The check boxes by id, with their texts; the hidden ones still take part in the exchange.
struct CheckBoxText {
    int id;
    const char* text;
};
// Laid out two per row by the constructor: index 3 goes to row 1, column 1.
constexpr CheckBoxText kAnalysisBoxes[] = {
    {1027, "分析时自动切换页面"}, {1028, "忽略全大写单词"}, {1053, "智能分析"},
    {1091, "合并同原型单词"},     {1054, "处理连字符"},     {1098, "智能处理单引号"},
};
// Made but hidden by the constructor; DoDataExchange still loads and saves their members by these
// ids.
constexpr CheckBoxText kGradedBoxes[] = {
    {1056, "智能分析"},
    {1057, "自动跟踪连字符"},
    {1099, "自动跟踪单引号"},
    {1061, "快速查找"},
    {1109, "查找解释时,屏蔽相同的单词"},
};

// Tags the box with its id so GetDlgItem and DDX_Check can reach it; the Qt parent owns the
// widget.
QCheckBox* CheckBox(QWidget* parent, const CheckBoxText& box) {
    auto* check = new QCheckBox(QString::fromUtf8(box.text), parent);
    SetControlId(check, box.id);
    return check;
}

// Auto-default is off, so a focused button does not become the dialog's default button; the id tag
// lets the constructor find it to connect its handler.
QPushButton* Button(QWidget* parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

// The face is read up to the first NUL or the field's end, whichever comes first, so a name
// filling the whole field without a NUL stays bounded; the four effect bits map one to one onto
// the flags.
FontChoice ChoiceOf(const CHARFORMAT2& format) {
    FontChoice font;
    font.face = CString(format.szFaceName,
                        static_cast<int>(strnlen(format.szFaceName, sizeof format.szFaceName)));
    font.heightTwips = format.yHeight;
    font.bold = (format.dwEffects & CFE_BOLD) != 0;
    font.italic = (format.dwEffects & kItalic) != 0;
    font.underline = (format.dwEffects & kUnderline) != 0;
    font.strikeOut = (format.dwEffects & kStrikeOut) != 0;
    font.color = format.crTextColor;
    font.charset = format.bCharSet;
    return font;
}

// Writes each field the mask names; cbSize marks the structure as a CHARFORMAT2.
void StoreChoice(const FontChoice& font, CHARFORMAT2& format) {
    format.cbSize = sizeof(CHARFORMAT2);
    format.dwMask = kFontDialogMask;
    format.dwEffects = (font.bold ? CFE_BOLD : 0) | (font.italic ? kItalic : 0) |
                       (font.underline ? kUnderline : 0) | (font.strikeOut ? kStrikeOut : 0);
    format.yHeight = font.heightTwips;
    format.crTextColor = font.color;
    format.bCharSet = font.charset;
    // The face keeps its whole characters within the field, with room for the NUL.
    const CString face = font.face.Left(static_cast<int>(sizeof format.szFaceName) - 1);
    // Zeroing first supplies the NUL and clears any tail left by a longer earlier face.
    std::memset(format.szFaceName, 0, sizeof format.szFaceName);
    std::memcpy(format.szFaceName, face.GetString(), static_cast<size_t>(face.GetLength()));
}

} // namespace

// Both combo boxes are created with the page as parent and moved into their group boxes below; the
// members point to them for the page's whole life.
CPropPageOption::CPropPageOption(MainAppServices& app, UiServices& services)
    : CPropertyPage(Cp936Text("选项")), m_cbPageSize(new CComboBox(this)),
      m_cbWebFontSize(new CComboBox(this)), m_app(app), m_services(services) {
    setObjectName(QStringLiteral("266"));

    auto* analysis = new QGroupBox(QString::fromUtf8("全文分析"), this);
    auto* analysisGrid = new QGridLayout(analysis);
    // Two columns: index / 2 gives the row and index % 2 the column, so the six boxes fill three
    // rows.
    for (size_t index = 0; index < std::size(kAnalysisBoxes); ++index) {
        analysisGrid->addWidget(CheckBox(analysis, kAnalysisBoxes[index]),
                                static_cast<int>(index / 2), static_cast<int>(index % 2));
    }

    auto* graded = new QGroupBox(QString::fromUtf8("分级词典(即时词典)"), this);
    auto* gradedColumn = new QVBoxLayout(graded);
    for (const CheckBoxText& box : kGradedBoxes) {
        QCheckBox* check = CheckBox(graded, box);
        // Hidden but kept in the layout and widget tree, so their ids still resolve during the
        // exchange.
        check->hide();
        gradedColumn->addWidget(check);
    }

    auto* list = new QGroupBox(QString::fromUtf8("单词列表"), this);
    auto* listRow = new QHBoxLayout(list);
    SetControlId(m_cbPageSize, kPageSizeId);
    // Editable, so a size not in the list can be typed; DoDataExchange parses and range-checks the
    // text.
    m_cbPageSize->setEditable(true);
    listRow->addWidget(new QLabel(QString::fromUtf8("单词列表条数："), list));
    m_cbPageSize->setParent(list);
    listRow->addWidget(m_cbPageSize);
    listRow->addWidget(CheckBox(list, {1055, "自动查找原文"}));
    listRow->addStretch();

    auto* others = new QGroupBox(QString::fromUtf8("其它"), this);
    auto* othersGrid = new QGridLayout(others);
    othersGrid->addWidget(CheckBox(others, {1035, "自动统计历史词频"}), 0, 0);
    othersGrid->addWidget(CheckBox(others, {1161, "使用历史词频"}), 0, 1);
    QCheckBox* unStatNew = CheckBox(others, {1036, "不自动统计新建文件历史词频"});
    // Hidden, yet DoDataExchange still loads and saves m_bUnStatNewFile through it.
    unStatNew->hide();
    othersGrid->addWidget(unStatNew, 1, 0);
    auto* webFontLabel = new QLabel(QString::fromUtf8("网页字体大小："), others);
    SetControlId(webFontLabel, kWebFontSizeLabelId);
    webFontLabel->hide();
    SetControlId(m_cbWebFontSize, kWebFontSizeId);
    m_cbWebFontSize->setParent(others);
    // The web font size box and its label stay hidden; OnOK reads the box and takes its text only
    // when it changed.
    m_cbWebFontSize->hide();
    othersGrid->addWidget(webFontLabel, 1, 1);
    othersGrid->addWidget(m_cbWebFontSize, 1, 2);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QString::fromUtf8("文本文件字体："), others));
    fontRow->addWidget(Button(others, kFontId, "字体..."));
    fontRow->addStretch();
    // The font row spans all three grid columns in row 2; row 3 holds the action buttons the same
    // way.
    othersGrid->addLayout(fontRow, 2, 0, 1, 3);
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(Button(others, kClearHistoryId, "清除历史记录"));
    actionRow->addWidget(Button(others, kRepairPluginId, "修复Kornavelle词典"));
    actionRow->addStretch();
    othersGrid->addLayout(actionRow, 3, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(analysis);
    layout->addWidget(graded);
    layout->addWidget(list);
    layout->addWidget(others);
    layout->addStretch();

    // Finds each button by its id, so the Button calls above must already have tagged it; the
    // handler is a member-function pointer called on this page.
    const auto onClick = [this](int id, void (CPropPageOption::*handler)()) {
        connect(qobject_cast<QPushButton*>(GetDlgItem(id)), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    onClick(kFontId, &CPropPageOption::OnChooseFont);
    onClick(kClearHistoryId, &CPropPageOption::OnClearHistory);
    onClick(kRepairPluginId, &CPropPageOption::OnRepairPlugin);
}

bool CPropPageOption::OnInitDialog() {
    // The lists are filled only while empty, so a second initialisation adds no duplicate items.
    if (m_cbPageSize->count() == 0) {
        for (const char* size : {"25", "50", "100", "200", "[全部]"}) {
            m_cbPageSize->AddString(Cp936Text(size));
        }
        // The item order does not follow the numbers: WebFontSizeFromText maps each text by its
        // words, not by its position in the list.
        for (const char* size : {"普通", "最大", "较大", "中等", "较小", "最小"}) {
            m_cbWebFontSize->AddString(Cp936Text(size));
        }
    }
    // Loads the members into the controls, the two boxes included.
    CPropertyPage::OnInitDialog();
    // Read after the base call has loaded the members, so this is the text that m_nHtmlFontSize
    // produced; OnOK compares against it.
    m_strShownWebFontSize = GetDlgItemText(kWebFontSizeId);
    return true;
}

void CPropPageOption::DoDataExchange(CDataExchange* exchange) {
    // Pairs each check box id with its member; a box added in the constructor also needs its pair
    // here, or its state is never loaded or saved.
    const std::pair<int, int*> boxes[] = {
        {1027, &m_bAutoSwitch},           {1028, &m_bIgnoreUpperCase},
        {1053, &m_bIntelligentize},       {1091, &m_bMergeBaseWord},
        {1054, &m_bCheckHyphen},          {1098, &m_bCheckSingleQuote},
        {1055, &m_bAutoSearchSource},     {1035, &m_bHistoryAutoUpdate},
        {1161, &m_bCheckHistory},         {1036, &m_bUnStatNewFile},
        {1056, &m_bDictIntelligentize},   {1057, &m_bDictCheckHyphen},
        {1099, &m_bDictCheckSingleQuote}, {1061, &m_bDictSpeedUp},
        {1109, &m_bDictExplainSingle},
    };
    for (const auto& [id, member] : boxes) {
        DDX_Check(exchange, id, *member);
    }
    // When the page-size control cannot be prepared, neither combo box is exchanged, in either
    // direction.
    if (!exchange->Usable(exchange->PrepareCtrl(kPageSizeId))) {
        return;
    }
    // Loading, for example: m_nPageNum -1 shows "[全部]" and 50 shows "50"; m_nHtmlFontSize 3 shows
    // "较大", and any value outside 0 to 4 shows "普通".
    if (!exchange->m_bSaveAndValidate) {
        SetDlgItemText(kPageSizeId, PageSizeText(m_nPageNum));
        SetDlgItemText(kWebFontSizeId, WebFontSizeText(m_nHtmlFontSize));
        return;
    }
    // The value typed is checked, not the one held: a refused entry keeps the page and leaves
    // the member as it was.
    const int typed = PageSizeFromText(GetDlgItemText(kPageSizeId));
    DDV_MinMaxInt(exchange, typed, -1, INT_MAX);
    if (!exchange->Failed()) {
        m_nPageNum = typed;
    }
}

void CPropPageOption::OnOK() {
    // Box 1131 is hidden: only a text that changed since initialisation is taken.
    const CString webFontSize = GetDlgItemText(kWebFontSizeId);
    // Reading the text back every time would lose values: 7 is shown as "普通", which reads back as
    // 0, so an unchanged text keeps 7 instead.
    if (webFontSize != m_strShownWebFontSize) {
        m_nHtmlFontSize = WebFontSizeFromText(webFontSize);
    }
    CPropertyPage::OnOK();
}

// The dialog edits a FontChoice copy; m_cfDefaultFont changes only when ChooseFont returns true,
// so cancelling leaves it as it was.
void CPropPageOption::OnChooseFont() {
    FontChoice font = ChoiceOf(m_cfDefaultFont);
    if (m_services.ChooseFont(this, font)) {
        StoreChoice(font, m_cfDefaultFont);
    }
}

// The URL history is cleared first, whatever happens to the counted history; with no history list
// file that step is skipped without a message, and only a failed Clear shows an error.
void CPropPageOption::OnClearHistory() {
    m_app.ClearUrlHistory();
    CHistoryListFile* counted = m_app.GetDictManager().HistoryListFile();
    if (counted != nullptr && !counted->Clear()) {
        const CString reason = platform::FailureReasonText(counted->LastWriteFailure());
        // With a reason, the message ends in it after a colon; with an empty reason, the plain
        // failure text is shown.
        ShowError(m_services, this,
                  reason.IsEmpty() ? Cp936Text("清除历史记录失败!")
                                   : Cp936Text("清除历史记录失败：") + reason);
    }
}

// Acts at once, outside the page's OK and Cancel.
void CPropPageOption::OnRepairPlugin() {
    m_app.RepairPluginRegistration();
}

// Also copies m_nGetWordType, which no control shows but which must survive the round trip through
// CopyPageToOptions.
void CopyOptionsToPage(const CDictOptions& options, CPropPageOption& page) {
    page.m_bAutoSwitch = options.AutoSwitch;
    page.m_bIgnoreUpperCase = options.IgnoreUpperCase;
    page.m_bIntelligentize = options.Intelligentize;
    page.m_bMergeBaseWord = options.MergeBaseWord;
    page.m_bCheckHyphen = options.CheckHyphen;
    page.m_bCheckSingleQuote = options.CheckSingleQuote;
    page.m_nPageNum = options.PageNum;
    page.m_bAutoSearchSource = options.AutoSearchSource;
    page.m_nGetWordType = options.GetWordType;
    page.m_bHistoryAutoUpdate = options.HistoryAutoUpdate;
    page.m_bCheckHistory = options.CheckHistory;
    page.m_bUnStatNewFile = options.UnStatNewFile;
    page.m_bDictIntelligentize = options.DictIntelligentize;
    page.m_bDictCheckHyphen = options.DictCheckHyphen;
    page.m_bDictCheckSingleQuote = options.DictCheckSingleQuote;
    page.m_bDictSpeedUp = options.DictSpeedUp;
    page.m_bDictExplainSingle = options.DictExplainSingle;
    page.m_nHtmlFontSize = options.HtmlFontSize;
    page.m_cfDefaultFont = options.DefaultFont;
}

// Mirrors CopyOptionsToPage field by field; a field added to one needs the same line in the other,
// or its value is lost or left stale.
void CopyPageToOptions(const CPropPageOption& page, CDictOptions& options) {
    options.AutoSwitch = page.m_bAutoSwitch;
    options.IgnoreUpperCase = page.m_bIgnoreUpperCase;
    options.Intelligentize = page.m_bIntelligentize;
    options.MergeBaseWord = page.m_bMergeBaseWord;
    options.CheckHyphen = page.m_bCheckHyphen;
    options.CheckSingleQuote = page.m_bCheckSingleQuote;
    options.PageNum = page.m_nPageNum;
    options.AutoSearchSource = page.m_bAutoSearchSource;
    options.GetWordType = page.m_nGetWordType;
    options.HistoryAutoUpdate = page.m_bHistoryAutoUpdate;
    options.CheckHistory = page.m_bCheckHistory;
    options.UnStatNewFile = page.m_bUnStatNewFile;
    options.DictIntelligentize = page.m_bDictIntelligentize;
    options.DictCheckHyphen = page.m_bDictCheckHyphen;
    options.DictCheckSingleQuote = page.m_bDictCheckSingleQuote;
    options.DictSpeedUp = page.m_bDictSpeedUp;
    options.DictExplainSingle = page.m_bDictExplainSingle;
    options.HtmlFontSize = page.m_nHtmlFontSize;
    options.DefaultFont = page.m_cfDefaultFont;
}
