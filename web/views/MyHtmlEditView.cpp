/*
 * Turns the live page into an editor by switching the document's designMode and running the
 * browser's editing commands through scripts. One script reads the page's editing states: which
 * commands are on or enabled, the font, size and colour at the selection, and whether the user has
 * edited. It runs asynchronously after each page change or snapshot, and synchronously in
 * RefreshStates; ApplyStates stores its answer for the update handlers and the font boxes. Format
 * commands, the font boxes and the colour picker all end in ExecCommand, which waits for the
 * page's answer and then asks for fresh states. Find and replace run on the HTML model through
 * ModelSearch, and a replacement marks the document modified.
 */
#include "web/views/MyHtmlEditView.h"

#include "engine/manager/DictManager.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/dialogs/FindReplaceDialog.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebViewRules.h"
#include "seams/CommandIds.h"
#include "seams/MainAppServices.h"
#include "web/views/EditCommands.h"
#include "web/views/ViewPage.h"

#include <memory>

#include <QAbstractItemView>
#include <QComboBox>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWebEngineScript>

using namespace program_ids;

namespace {

// How long a command that needs the page's answer waits for it.
constexpr int kPageTimeoutMs = 10000;

// The commands whose states the page reports.
const char* const kStateCommands[] = {"underline",
                                      "italic",
                                      "bold",
                                      "justifyLeft",
                                      "justifyCenter",
                                      "justifyRight",
                                      "createLink",
                                      "insertOrderedList",
                                      "indent",
                                      "outdent",
                                      "insertUnorderedList",
                                      "insertImage",
                                      "subscript",
                                      "superscript",
                                      "copy",
                                      "cut",
                                      "paste",
                                      "undo",
                                      "fontName",
                                      "fontSize",
                                      "foreColor"};

// Reads the editing states in the program's world and starts noting the user's edits there: an
// edit (typing, the editing commands) fires an input event, which a change by the program's
// model never does.
QString StatesScript() {
    // The names go into the script as a JSON array literal in place of %1, such as
    // ["underline","italic",...], and become the function's names argument.
    QJsonArray names;
    for (const char* name : kStateCommands) {
        names.append(QString::fromLatin1(name));
    }
    // The input listener is installed once per page window (qnEditWatch guards it), and qnEdited
    // is cleared on each read, so "edited" reports only the edits made since the previous query. A
    // mixed face or size blanks fontName or fontSize; ApplyStates stores a blank size as 0.
    return QStringLiteral(
               "(function (names) {"
               // The editor answers for the selection's start; a selection whose text runs in
               // more than one face or size has none (blank text between elements not counted).
               "  function qnMixedFonts() {"
               "    var mixed = {face: false, size: false};"
               "    var s = getSelection();"
               "    if (!s.rangeCount || s.isCollapsed) { return mixed; }"
               "    var range = s.getRangeAt(0), root = range.commonAncestorContainer;"
               "    if (root.nodeType !== Node.ELEMENT_NODE) { return mixed; }"
               "    var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);"
               "    var first = null, parent = null, n;"
               "    while ((n = walker.nextNode()) && !(mixed.face && mixed.size)) {"
               "      if (!range.intersectsNode(n) || !/\\S/.test(n.data) ||"
               "          (n === range.endContainer && range.endOffset === 0) ||"
               "          (n === range.startContainer && range.startOffset === n.data.length) ||"
               "          n.parentElement === parent) { continue; }"
               "      parent = n.parentElement;"
               "      var style = getComputedStyle(parent);"
               "      if (first === null) { first = style; continue; }"
               "      mixed.face = mixed.face || style.fontFamily !== first.fontFamily;"
               "      mixed.size = mixed.size || style.fontSize !== first.fontSize;"
               "    }"
               "    return mixed;"
               "  }"
               "  if (!window.qnEditWatch) {"
               "    window.qnEditWatch = true; window.qnEdited = false;"
               "    document.addEventListener('input', function () { window.qnEdited = true; },"
               "                              true);"
               "  }"
               "  var r = {design: document.designMode === 'on', latched: {}, enabled: {},"
               "           edited: window.qnEdited};"
               "  window.qnEdited = false;"
               "  names.forEach(function (n) {"
               "    try { r.latched[n] = document.queryCommandState(n);"
               "          r.enabled[n] = document.queryCommandEnabled(n); } catch (e) {}"
               "  });"
               "  try { r.fontName = document.queryCommandValue('fontName');"
               "        r.fontSize = document.queryCommandValue('fontSize');"
               "        r.foreColor = document.queryCommandValue('foreColor'); } catch (e) {}"
               "  var mixed = qnMixedFonts();"
               "  if (mixed.face) { r.fontName = ''; }"
               "  if (mixed.size) { r.fontSize = ''; }"
               "  return JSON.stringify(r);"
               "})(%1)")
        .arg(QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)));
}

} // namespace

CMyHtmlEditView::CMyHtmlEditView(MainAppServices& app)
    : LivePageView(app, true, "网页编辑:"), m_search(GetHost()) {
    // The base view is built first, so GetHost() is ready for m_search. Each pageChanged and each
    // snapshotTaken of the mirror starts a states query.
    platform::webhost::LivePage& mirror = GetPage().mirror();
    connect(&mirror, &platform::webhost::LivePage::pageChanged, this, [this] { QueryStates(); });
    connect(&mirror, &platform::webhost::LivePage::snapshotTaken, this, [this] { QueryStates(); });

    // All ids from ID_FORMAT_FIRST to ID_FORMAT_LAST share one command handler and one update
    // handler, which look the id up in the format command table.
    MapCommandRange(ID_FORMAT_FIRST, ID_FORMAT_LAST, &CMyHtmlEditView::OnFormatCommand);
    MapUpdateRange(ID_FORMAT_FIRST, ID_FORMAT_LAST, &CMyHtmlEditView::OnUpdateFormatCommand);
    MapCommand(ID_TOGGLE_BROWSE_MODE, &CMyHtmlEditView::OnToggleBrowseMode);
    MapUpdate(ID_TOGGLE_BROWSE_MODE,
              [this](CCmdUI* cmdUI) { cmdUI->SetCheck(m_bDesignMode == 0 ? 1 : 0); });
    const auto inDesignMode = [this](CCmdUI* cmdUI) { cmdUI->Enable(m_bDesignMode != 0); };
    MapCommand(ID_FONT_COLOR, &CMyHtmlEditView::OnFontColor);
    for (UINT id : {ID_FONT_NAME_BOX, ID_FONT_SIZE_BOX, ID_FONT_COLOR}) {
        MapUpdate(id, inDesignMode);
    }
    // The execute notification is answered as handled (result 1, returning true) even when it
    // carries no combo; only a notification with a combo applies its text.
    MapNotifyOf<NMCOMBOEXECUTE>(CBN_EXECUTE, ID_FONT_NAME_BOX,
                                [this](const NMCOMBOEXECUTE& notify, LRESULT& result) {
                                    result = 1;
                                    if (notify.combo != nullptr) {
                                        OnFontName(notify.text);
                                    }
                                    return true;
                                });
    MapNotifyOf<NMCOMBOEXECUTE>(CBN_EXECUTE, ID_FONT_SIZE_BOX,
                                [this](const NMCOMBOEXECUTE& notify, LRESULT& result) {
                                    result = 1;
                                    if (notify.combo != nullptr) {
                                        OnFontSize(notify.text);
                                    }
                                    return true;
                                });
    MapCommand(ID_EDIT_FIND, &CMyHtmlEditView::OnEditFind);
    MapCommand(ID_EDIT_REPLACE, &CMyHtmlEditView::OnEditReplace);

    // The editor's own commands: copy, cut, paste, undo and select all.
    const std::pair<UINT, QWebEnginePage::WebAction> editorCommands[] = {
        {ID_EDIT_COPY, QWebEnginePage::Copy},
        {ID_EDIT_CUT, QWebEnginePage::Cut},
        {ID_EDIT_PASTE, QWebEnginePage::Paste},
        {ID_EDIT_UNDO, QWebEnginePage::Undo},
        {ID_EDIT_SELECT_ALL, QWebEnginePage::SelectAll},
    };
    for (const auto& [id, action] : editorCommands) {
        // The action goes straight to the web engine page, with no script and no sync with the
        // model.
        MapCommand(id, [this, action = action] { GetPage().triggerAction(action); });
        const char* name = web::EditorCommandName(id);
        // Select all is always enabled, and paste follows design mode. Copy, cut and undo take
        // their enabled state from the last states answer under the editor command's name; a name
        // missing from that answer counts as disabled.
        MapUpdate(id, [this, id = id, name](CCmdUI* cmdUI) {
            if (id == ID_EDIT_SELECT_ALL) {
                cmdUI->Enable(true);
            } else if (id == ID_EDIT_PASTE) {
                cmdUI->Enable(m_bDesignMode != 0);
            } else {
                auto found = m_states.enabled.find(name);
                cmdUI->Enable(found != m_states.enabled.end() && found->second);
            }
        });
    }
}

CMyHtmlEditView::~CMyHtmlEditView() = default;

void CMyHtmlEditView::OnInitialUpdate() {
    LivePageView::OnInitialUpdate();
    // Design mode counts as on from here until the first load completes, when OnNavigateComplete
    // turns it off.
    m_bDesignMode = 1;
    ConnectFontBoxes();
    CDocument* document = GetDocument();
    Navigate(document != nullptr && !document->GetPathName().IsEmpty() ? document->GetPathName()
                                                                       : CString("about:blank"));
}

void CMyHtmlEditView::OnNavigateComplete(const QUrl&, bool) {
    // The page a document opens with is shown for reading; later pages open for editing.
    SetDesignMode(!m_bFirstCompletion);
    m_bFirstCompletion = false;
    if (m_bFirstNavigation) {
        m_bFirstNavigation = false;
        // The zoom is set once, after the first navigation, from the HTML font size in the
        // dictionary options; a level that FirstPageZoomLevel does not give leaves the zoom as it
        // is.
        if (std::optional<int> level = platform::webhost::FirstPageZoomLevel(
                m_app.GetDictManager().Options().HtmlFontSize)) {
            GetPage().setZoomFactor(platform::webhost::ZoomFactorOfLevel(*level));
        }
    }
}

void CMyHtmlEditView::OnTitleChange(const QString& title) {
    // The address box is refreshed on each title change, before the base view sets the document's
    // title.
    ShowAddress();
    LivePageView::OnTitleChange(title);
}

void CMyHtmlEditView::SetDesignMode(bool on) {
    m_bDesignMode = on ? 1 : 0;
    // The flag changes at once; the query that follows stores the page's own designMode in
    // m_states.
    GetPage().runJavaScript(on ? QStringLiteral("document.designMode = 'on'")
                               : QStringLiteral("document.designMode = 'off'"),
                            QWebEngineScript::ApplicationWorld);
    QueryStates();
}

void CMyHtmlEditView::OnToggleBrowseMode() {
    SetDesignMode(m_bDesignMode == 0);
}

bool CMyHtmlEditView::ExecCommand(const char* name, const QString& value) {
    // The page runs the command only when its editor has it enabled there and then.
    const QString arguments = QString::fromUtf8(
        QJsonDocument(QJsonArray{QString::fromLatin1(name), value}).toJson(QJsonDocument::Compact));
    // The JSON array ["bold","x"] loses its brackets and becomes the argument list "bold","x", so
    // the name and the value reach the script quoted and escaped.
    const QString script = QStringLiteral("(function (n, v) {"
                                          "  if (!document.queryCommandSupported(n) ||"
                                          "      !document.queryCommandEnabled(n)) {"
                                          "    return false;"
                                          "  }"
                                          "  return document.execCommand(n, false, v);"
                                          "})(%1)")
                               .arg(arguments.mid(1).chopped(1));
    // The result is shared with the callback, and the loop is watched through a QPointer, because
    // after a timeout the answer can arrive once this function has returned and the loop is gone.
    auto done = std::make_shared<std::optional<bool>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    GetPage().runJavaScript(script, QWebEngineScript::ApplicationWorld,
                            [done, waiting](const QVariant& result) {
                                *done = result.toBool();
                                if (waiting != nullptr) {
                                    waiting->quit();
                                }
                            });
    // There is no wait when the answer has already come. Otherwise the loop runs until the answer
    // arrives or the timeout ends, and user input is held back meanwhile.
    if (!done->has_value()) {
        QTimer::singleShot(kPageTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QueryStates();
    // A timed-out or non-boolean answer counts as false; the states are queried again in either
    // case.
    return done->value_or(false);
}

void CMyHtmlEditView::OnFormatCommand(UINT id) {
    const web::FormatCommand* command = web::FindFormatCommand(id);
    // Ignored outside design mode and for ids that have no format command, in line with the update
    // handler that disables them.
    if (command == nullptr || m_bDesignMode == 0) {
        return;
    }
    CString address;
    if (command->value == web::FormatCommand::Value::Address) {
        // The link's or the picture's address, asked under the command's own name.
        address = "http://";
        if (!UiServices::Current().InputText(window(), Cp936Text(command->caption),
                                             Cp936Text("地址:"), address)) {
            return;
        }
        address.Trim();
        if (address.IsEmpty()) {
            return;
        }
    }
    ExecCommand(command->name, ToQString(address));
}

void CMyHtmlEditView::OnUpdateFormatCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(m_bDesignMode != 0);
    const web::FormatCommand* command = web::FindFormatCommand(cmdUI->m_nID);
    // Only commands marked to show a latched state get a check mark; a name missing from the
    // states counts as unchecked.
    if (command != nullptr && command->showsLatchedState) {
        auto latched = m_states.latched.find(command->name);
        cmdUI->SetCheck(latched != m_states.latched.end() && latched->second ? 1 : 0);
    }
}

void CMyHtmlEditView::OnFontName(const CString& name) {
    ExecCommand("fontName", ToQString(name));
}

void CMyHtmlEditView::OnFontSize(const CString& text) {
    // Text that FontSizeOfText cannot turn into a size runs nothing.
    if (std::optional<int> size = platform::webhost::FontSizeOfText(text)) {
        ExecCommand("fontSize", QString::number(*size));
    }
}

void CMyHtmlEditView::OnFontColor() {
    // The picker starts from the colour at the selection, or from black when no colour was parsed.
    COLORREF color = m_states.foreColor.value_or(RGB(0, 0, 0));
    if (!UiServices::Current().ChooseColor(this, color)) {
        return;
    }
    ExecCommand("foreColor", ToQString(platform::webhost::ColorText(color)));
}

void CMyHtmlEditView::OnEditFind() {
    // The model is brought up to date first, because the search runs on the model and not on the
    // page.
    SyncPage();
    CFindReplaceDialog::Show(window(), this, &m_dialogSearch, false,
                             ToQString(GetEngine().GetCurrentWord(false)));
}

void CMyHtmlEditView::OnEditReplace() {
    // An edit view's replace dialog stays as it stands while it is open. The program's one
    // dialog open for finding, or for another kind of document, becomes this page's.
    const CFindReplaceDialog* open = CFindReplaceDialog::Instance();
    // A visible replace dialog owned by any edit view, this one or another, is left as it is.
    if (open != nullptr && open->isVisible() && open->IsReplaceMode() &&
        qobject_cast<CMyHtmlEditView*>(open->Owner()) != nullptr) {
        return;
    }
    SyncPage();
    // Opens in replace mode with the engine's current word as the search text, and stores the
    // dialog in the application's services.
    m_app.m_pFindReplaceDlg = CFindReplaceDialog::Show(
        window(), this, &m_dialogSearch, true, ToQString(GetEngine().GetCurrentWord(false)));
}

void CMyHtmlEditView::SetModified() {
    if (CDocument* document = GetDocument()) {
        document->SetModifiedFlag(true);
    }
}

bool CMyHtmlEditView::DialogSearch::FindNext(std::u16string_view text,
                                             const platform::SearchOptions& options) {
    return view_.m_search.FindNext(text, options);
}

bool CMyHtmlEditView::DialogSearch::ReplaceSelection(std::u16string_view text,
                                                     std::u16string_view replacement,
                                                     const platform::SearchOptions& options) {
    const bool replaced = view_.m_search.ReplaceSelection(text, replacement, options);
    // Only a replacement that took place marks the document modified.
    if (replaced) {
        view_.SetModified();
    }
    return replaced;
}

int CMyHtmlEditView::DialogSearch::ReplaceAll(std::u16string_view text,
                                              std::u16string_view replacement,
                                              const platform::SearchOptions& options,
                                              platform::ReplaceMonitor* monitor) {
    const int replaced = view_.m_search.ReplaceAll(text, replacement, options, monitor);
    if (replaced > 0) {
        view_.SetModified();
    }
    // After a replace-all, the program's find dialog is hidden, whether or not anything was
    // replaced.
    if (CFindReplaceDialog* dialog = CFindReplaceDialog::Instance()) {
        dialog->hide();
    }
    return replaced;
}

// --- Editing states ---

void CMyHtmlEditView::QueryStates() {
    // Only one states query runs at a time. A request made during a query only sets m_bQueryAgain,
    // so three page changes while one query is pending cause a single extra query after it
    // answers.
    if (m_bQuerying) {
        m_bQueryAgain = true;
        return;
    }
    m_bQuerying = true;
    // The page answers what is still pending while it is destroyed, inside the base view's
    // destructor: this view's part is gone by then, and the token with it.
    std::weak_ptr<const bool> alive = m_alive;
    GetPage().runJavaScript(StatesScript(), QWebEngineScript::ApplicationWorld,
                            [this, alive](const QVariant& result) {
                                // The weak copy expires with the view's token, so a late answer is
                                // dropped instead of reaching a destroyed view.
                                if (!alive.expired()) {
                                    OnStatesAnswered(result.toString());
                                }
                            });
}

void CMyHtmlEditView::OnStatesAnswered(const QString& json) {
    // Cleared first, so that the repeat query below really starts instead of only setting
    // m_bQueryAgain again.
    m_bQuerying = false;
    ApplyStates(json);
    if (m_bQueryAgain) {
        m_bQueryAgain = false;
        QueryStates();
    }
}

bool CMyHtmlEditView::RefreshStates() {
    // The synchronous form of QueryStates, for a caller that needs the states now. It leaves
    // m_bQuerying alone, so a pending asynchronous answer still arrives and is applied later. It
    // returns false on timeout, with m_states unchanged.
    auto answer = std::make_shared<std::optional<QString>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    GetPage().runJavaScript(StatesScript(), QWebEngineScript::ApplicationWorld,
                            [answer, waiting](const QVariant& result) {
                                *answer = result.toString();
                                if (waiting != nullptr) {
                                    waiting->quit();
                                }
                            });
    if (!answer->has_value()) {
        QTimer::singleShot(kPageTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!answer->has_value()) {
        return false;
    }
    ApplyStates(**answer);
    return true;
}

void CMyHtmlEditView::ApplyStates(const QString& json) {
    const QJsonObject answer = QJsonDocument::fromJson(json.toUtf8()).object();
    // An answer that is not a JSON object, or is an empty one, leaves the states untouched and
    // marks nothing modified.
    if (answer.isEmpty()) {
        return;
    }
    EditingStates states;
    states.designMode = answer.value(u"design").toBool();
    const QJsonObject latched = answer.value(u"latched").toObject();
    for (auto it = latched.begin(); it != latched.end(); ++it) {
        states.latched[it.key().toStdString()] = it.value().toBool();
    }
    const QJsonObject enabled = answer.value(u"enabled").toObject();
    for (auto it = enabled.begin(); it != enabled.end(); ++it) {
        states.enabled[it.key().toStdString()] = it.value().toBool();
    }
    states.fontName = web::FirstFontFamily(FromQString(answer.value(u"fontName").toString()));
    // A blank or non-numeric fontSize, such as the "" given for mixed sizes, is stored as 0.
    bool numeric = false;
    const int size = answer.value(u"fontSize").toString().toInt(&numeric);
    states.fontSize = numeric ? size : 0;
    states.foreColor = web::ParseCssColor(answer.value(u"foreColor").toString().toStdString());
    m_states = std::move(states);
    // Edits noted by the page's input listener since the previous query mark the document
    // modified.
    if (answer.value(u"edited").toBool()) {
        SetModified();
    }
    UpdateFontCombos();
}

// --- Font boxes ---

QComboBox* CMyHtmlEditView::FrameCombo(UINT id) const {
    auto* frame = dynamic_cast<QWidget*>(GetParentFrame());
    // A combo box is found among the frame's children by an object name equal to its command id
    // written in decimal.
    return frame != nullptr ? frame->findChild<QComboBox*>(QString::number(id)) : nullptr;
}

void CMyHtmlEditView::ConnectFontBoxes() {
    // Connects only once. When either box is not found yet, nothing is connected and a later call
    // tries again.
    if (m_bBoxesConnected) {
        return;
    }
    QComboBox* name = FrameCombo(ID_FONT_NAME_BOX);
    QComboBox* size = FrameCombo(ID_FONT_SIZE_BOX);
    if (name == nullptr || size == nullptr) {
        return;
    }
    m_bBoxesConnected = true;
    connect(name, &QComboBox::textActivated, this,
            [this](const QString& text) { OnFontName(FromQString(text)); });
    connect(size, &QComboBox::textActivated, this,
            [this](const QString& text) { OnFontSize(FromQString(text)); });
}

void CMyHtmlEditView::UpdateFontCombos() {
    // The boxes work in design mode only, as their update handler says.
    const bool enabled = m_bDesignMode != 0;
    if (QComboBox* name = FrameCombo(ID_FONT_NAME_BOX)) {
        name->setEnabled(enabled);
        const QString family = ToQString(m_states.fontName);
        // The name box is left alone when the family is unknown, when it is already shown, or
        // while the box's list is open. Otherwise the first item whose text starts with the family
        // is chosen, and none changes the box.
        if (!family.isEmpty() && name->currentText() != family &&
            !(name->view() != nullptr && name->view()->isVisible())) {
            const int index = name->findText(family, Qt::MatchStartsWith);
            if (index >= 0) {
                name->setCurrentIndex(index);
            }
        }
    }
    if (QComboBox* size = FrameCombo(ID_FONT_SIZE_BOX)) {
        size->setEnabled(enabled);
        // The size's item (its list opens there), or none and an empty box.
        size->setCurrentIndex(
            size->findText(ToQString(platform::webhost::FontSizeName(m_states.fontSize))));
    }
}
