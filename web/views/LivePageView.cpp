#include "web/views/LivePageView.h"

#include "engine/manager/DictManager.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/html/HtmlDocument.h"
#include "platform/html/MhtArchive.h"
#include "platform/html/PageLoader.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/webhost/FocusKeeper.h"
#include "platform/webhost/LivePage.h"
#include "platform/webhost/WebHost.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkRuns.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "seams/AnalyzerPane.h"
#include "seams/CommandIds.h"
#include "seams/MainAppServices.h"
#include "web/commands/WebCommands.h"
#include "web/views/PageSync.h"
#include "web/views/PluginMenu.h"
#include "web/views/ViewPage.h"

#include <algorithm>
#include <malloc.h>
#include <map>
#include <string_view>

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace program_ids;

namespace {

// How long printing may wait for the page to be laid out into the printer.
constexpr int kPrintTimeoutMs = 60000;

// Prints the page into the printer, waiting for the engine's print to end. A printer that writes
// a PDF file gets the engine's own PDF, written by the engine: its print into a printer ends on a
// thread of its own that may still be painting when it reports the end, so that a print right
// after it would overlap.
void PrintPage(QWebEngineView* browser, QPrinter& printer) {
    QEventLoop loop;
    QTimer::singleShot(kPrintTimeoutMs, &loop, &QEventLoop::quit);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QObject::connect(browser->page(), &QWebEnginePage::pdfPrintingFinished, &loop,
                         &QEventLoop::quit);
        browser->page()->printToPdf(printer.outputFileName(), printer.pageLayout(),
                                    printer.pageRanges());
    } else {
        QObject::connect(browser, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        browser->print(&printer);
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Archives whose lines end in bare line feeds, which the engine shows blank: their copies with
// CR LF line breaks, by the copy's address, each with the archive's own address. The copies live
// as long as the process.
std::map<QUrl, QUrl>& ArchiveCopies() {
    static std::map<QUrl, QUrl> copies;
    return copies;
}

// The address the engine loads for the address: a local archive with bare line feeds as a copy
// with CR LF line breaks, anything else as it is.
QUrl ShownUrl(const QUrl& url) {
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (!path.endsWith(QStringLiteral(".mht"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".mhtml"), Qt::CaseInsensitive)) {
        return url;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return url;
    }
    const QByteArray bytes = file.readAll();
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!platform::html::HasBareLineFeeds(view)) {
        return url;
    }
    static QTemporaryDir folder;
    const QString copyPath = folder.filePath(QString::number(ArchiveCopies().size()) +
                                             QStringLiteral("-") + QFileInfo(path).fileName());
    QFile copy(copyPath);
    const std::string lines = platform::html::WithCrLfLineBreaks(view);
    if (!folder.isValid() || !copy.open(QIODevice::WriteOnly) ||
        copy.write(lines.data(), static_cast<qint64>(lines.size())) !=
            static_cast<qint64>(lines.size())) {
        return url;
    }
    const QUrl copyUrl = QUrl::fromLocalFile(copyPath);
    ArchiveCopies()[copyUrl] = url;
    return copyUrl;
}

// True when the document's html element holds a frameset.
bool HasFrameset(const platform::html::Document& document) {
    const platform::html::Element* html = document.documentElement();
    for (int i = 0; html != nullptr && i < html->childCount(); ++i) {
        const platform::html::Element* child = html->child(i)->asElement();
        if (child != nullptr && child->localName() == "frameset") {
            return true;
        }
    }
    return false;
}

// The address the user opened for the address the engine shows: a page from the disk's file (it
// shows under the local scheme), an archive for its copy.
QUrl OpenedUrl(const QUrl& shown) {
    const QUrl file = platform::webhost::FileShownAt(shown);
    if (!file.isEmpty()) {
        return file;
    }
    const auto found = ArchiveCopies().find(shown);
    return found == ArchiveCopies().end() ? shown : found->second;
}

// The title of a page as the engine gives it; a page from the disk without one, which the engine
// names by its address of the local scheme, is named by its file, as the engine names a file page.
QString ShownTitle(const QString& title) {
    const QUrl file = platform::webhost::FileShownAt(QUrl(title));
    return file.isEmpty() ? title : QFileInfo(file.toLocalFile()).fileName();
}

} // namespace

// The live page as the engine reaches it.
class LivePageView::PageHost : public HtmlPageHost {
public:
    explicit PageHost(LivePageView& view) : view_(view), page_(view.GetPage()) {}

    std::shared_ptr<platform::html::Document> GetDocument() override {
        return page_.mirror().document();
    }
    CString GetLocationURL() override { return view_.GetLocationURL(); }
    CString GetTitle() override { return FromQStringNearest(ShownTitle(page_.title())); }
    void Flush() override { page_.mirror().Flush(); }
    void Send() override { page_.mirror().Send(); }
    long long PageChangeMark() override { return page_.mirror().pageTreeChanges(); }

private:
    LivePageView& view_;
    ViewPage& page_;
};

LivePageView::LivePageView(MainAppServices& app, bool editView, const char* titlePrefix)
    : m_app(app), m_bEditView(editView), m_titlePrefix(QString::fromUtf8(titlePrefix)) {
    m_pBrowser = new QWebEngineView(this);
    m_pPage = new ViewPage(m_pBrowser);
    m_pBrowser->setPage(m_pPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBrowser);
    setFocusProxy(m_pBrowser);
    // A page opens at its top with nothing focused that it did not focus itself.
    new platform::webhost::FocusKeeper(*m_pBrowser);
    m_pBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pBrowser, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowContextMenu(position); });

    m_pHost = std::make_unique<PageHost>(*this);
    CDictManager& manager = app.GetDictManager();
    m_pEngine = std::make_unique<web::HtmlRemarkEngine>(
        *m_pHost,
        web::HtmlRemarkServices{&manager, &manager.RemarkSettings(), &app.m_remarkGroups,
                                &app.GetLog()},
        editView ? web::EditViewVariant() : web::BrowseViewVariant());
    m_removal = std::make_unique<remark::RemovalWait>(this, &m_app.m_bRemarking);
    m_navigation = std::make_unique<web::WebRemarkNavigation>(*m_pEngine, *m_removal);

    // An annotation run walks the page as it stands: the page does not leave meanwhile.
    m_pPage->SetNavigationGuard([this] { return !m_app.m_bRemarking; });
    connect(m_pPage, &QWebEnginePage::loadStarted, this, [this] {
        m_bLoading = true;
        m_bModelArrived = false;
    });
    connect(&m_pPage->mirror(), &platform::webhost::LivePage::snapshotTaken, this,
            [this] { m_bModelArrived = true; });
    connect(m_pPage, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_bLoading = false;
        OnNavigateComplete(m_pPage->url(), ok);
    });
    connect(m_pPage, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (url != m_savedPage) {
            m_savedAs.clear();
        }
    });
    connect(m_pPage, &QWebEnginePage::titleChanged, this,
            [this](const QString& title) { OnTitleChange(title); });

    MapCommand(ID_REMARK_CURRENT_WORD, &LivePageView::OnRemarkCurrentWord);
    MapUpdate(ID_REMARK_CURRENT_WORD, &LivePageView::OnUpdateRemarkCurrentWord);
    MapCommand(ID_FIND_IN_WORD_LIST, &LivePageView::OnFindInWordList);
    MapCommand(ID_ADD_TO_DICTIONARY, [this] { OnAddToDictionary(); });
    MapCommand(ID_DELETE_REMARKS, [this] { OnDeleteRemarks(); });
    MapUpdate(ID_DELETE_REMARKS, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(MainAppServices::DialogAs<CDlgDelRemarkNavigation>(
                          m_app.m_pRemarkNavigationDlg) != nullptr);
    });
}

LivePageView::~LivePageView() {
    // The page goes first, while the view and its engine still stand: nothing the page tells on
    // its way out reaches a view that is half destroyed.
    m_pPage->mirror().disconnect(this);
    m_pPage->disconnect(this);
    delete m_pBrowser;
    // The engine's ranges hold the model too. A large page leaves its many small blocks free in
    // the middle of the heap, which the allocator keeps unless asked to give them back.
    m_navigation.reset();
    m_pEngine.reset();
    ::malloc_trim(0);
}

HtmlPageHost& LivePageView::GetHost() {
    return *m_pHost;
}

bool LivePageView::OnCreate(CCreateContext*) {
    return true;
}

QUrl LivePageView::AddressToUrl(const CString& address) {
    const QString text = ToQString(address).trimmed();
    if (QDir::isAbsolutePath(text)) {
        return QUrl::fromLocalFile(text);
    }
    return QUrl::fromUserInput(text);
}

void LivePageView::Navigate(const CString& address) {
    m_pPage->setUrl(ShownUrl(AddressToUrl(address)));
}

bool LivePageView::SyncPage(int timeoutMs) {
    return SyncPageModel(*m_pPage, m_pPage->mirror(), timeoutMs, kPageTimeoutMs);
}

QUrl LivePageView::ShownAddress() const {
    return m_savedAs.isEmpty() ? OpenedUrl(m_pPage->url()) : m_savedAs;
}

CString LivePageView::GetLocationURL() const {
    return FromQString(ShownAddress().toString());
}

void LivePageView::ShowSavedAs(const CString& path) {
    m_savedPage = m_pPage->url();
    m_savedAs = AddressToUrl(path);
    ShowAddress();
}

void LivePageView::ShowAddress() {
    if (QComboBox* address = m_app.GetAddressCombo()) {
        address->setEditText(ShownAddress().toString());
    }
}

void LivePageView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->SetActiveView(this);
    }
    setFocus();
}

void LivePageView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    CView::OnActivateView(activate, activateView, deactiveView);
    ShowAddress();
}

void LivePageView::OnNavigateComplete(const QUrl&, bool) {}

void LivePageView::OnTitleChange(const QString& title) {
    if (CDocument* document = GetDocument()) {
        document->SetTitle(FromQStringNearest(m_titlePrefix + ShownTitle(title)));
    }
}

void LivePageView::ShowContextMenu(const QPoint& position) {
    // The menu deletes itself once closed.
    QMenu* menu = m_pBrowser->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (PluginMenu* plugin = PluginMenu::Current()) {
        for (QAction* entry : plugin->AddEntries(*menu)) {
            const unsigned page = PluginMenu::PageOf(*entry);
            // An entry runs after the menu has closed, from the event loop: the web engine's
            // request for the menu has returned, so the page answers again.
            connect(entry, &QAction::triggered, this, [this, page] {
                QTimer::singleShot(0, this, [this, page] {
                    if (PluginMenu* current = PluginMenu::Current()) {
                        current->Run(page, *this, m_app.m_bRemarking, m_app.GetLog());
                    }
                });
            });
        }
    }
    menu->popup(m_pBrowser->mapToGlobal(position));
}

// --- Word commands ---

void LivePageView::OnRemarkCurrentWord() {
    auto* dialog = MainAppServices::DialogAs<CDialogWordRemark>(m_app.m_pDialogWordRemark);
    if (dialog == nullptr) {
        return;
    }
    SyncPage();
    web::RemarkCurrentWord(*m_pEngine, *dialog, m_pBrowser);
}

void LivePageView::OnUpdateRemarkCurrentWord(CCmdUI* cmdUI) {
    cmdUI->Enable(m_app.m_pDialogWordRemark && web::CanRemarkCurrentWord(*m_pEngine));
}

void LivePageView::OnFindInWordList() {
    SyncPage();
    web::FindCurrentWordInLists(*m_pEngine, GetAnalyzerPane(), m_bEditView);
}

void LivePageView::OnAddToDictionary() {
    SyncPage();
    web::AddCurrentWordToDictionary(*m_pEngine, m_app);
}

void LivePageView::OnDeleteRemarks() {
    auto* toolbox =
        MainAppServices::DialogAs<CDlgDelRemarkNavigation>(m_app.m_pRemarkNavigationDlg);
    if (toolbox == nullptr) {
        return;
    }
    SyncPage();
    web::DeleteRemarks(*m_pEngine, *toolbox, *m_removal, window());
}

// --- Printing ---

void LivePageView::OnFilePrint() {
    PrintJob job;
    job.title = GetDocument() != nullptr ? GetDocument()->GetTitle() : CString();
    QWebEngineView* browser = m_pBrowser;
    job.render = [browser](QPrinter& printer) { PrintPage(browser, printer); };
    UiServices::Current().Print(this, job);
}

void LivePageView::OnFilePrintPreview() {
    PrintJob job;
    job.title = GetDocument() != nullptr ? GetDocument()->GetTitle() : CString();
    QWebEngineView* browser = m_pBrowser;
    job.render = [browser](QPrinter& printer) { PrintPage(browser, printer); };
    UiServices::Current().PrintPreview(this, job);
}

// --- The analyser's source ---

void LivePageView::ReadWhatHasArrived() {
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    bool begun = false;
    m_pPage->runJavaScript(QStringLiteral("window.qnMirror ? qnMirror.begin() : ''"),
                           QWebEngineScript::ApplicationWorld,
                           [&begun, waiting](const QVariant& value) {
                               if (waiting != nullptr) {
                                   begun = value.toString() == QStringLiteral("1");
                                   waiting->quit();
                               }
                           });
    QTimer::singleShot(kPageTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!begun || m_bModelArrived) {
        return;
    }
    connect(&m_pPage->mirror(), &platform::webhost::LivePage::snapshotTaken, &loop,
            &QEventLoop::quit);
    // The time limit set above holds for both waits.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool LivePageView::PageHasArrived() {
    // The model of a page comes after its document was read, which can be after the page has
    // loaded: it is asked for and waited for.
    if (!m_bModelArrived) {
        ReadWhatHasArrived();
    }
    // A page still loading can be read once its body (or frameset) has arrived.
    const std::shared_ptr<platform::html::Document> document = m_pPage->mirror().document();
    if (!m_bLoading || (m_bModelArrived && document != nullptr &&
                        (document->body() != nullptr || HasFrameset(*document)))) {
        return true;
    }
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window())) {
        mainWindow->statusBar()->showMessage(
            QString::fromUtf8("网页正在载入，还不能分析或标注，请等网页载入后再试。"));
    }
    return false;
}

bool LivePageView::GetAllText(CString& text) {
    if (!PageHasArrived()) {
        text.Empty();
        return false;
    }
    SyncPage();
    return m_pEngine->GetAllText(text);
}

// The selection of a page is analysed as the word at its caret, which is looked up without the
// marks code page 936 lacks: the spellings are the whole page's.
platform::WordSpellings LivePageView::SpellingsWithMarks(bool) {
    std::shared_ptr<platform::html::Document> document = GetHost().GetDocument();
    if (!PageHasArrived() || document == nullptr) {
        return {};
    }
    return platform::SpellingsWithMarks(platform::html::PageTextUtf16(*document));
}

CString LivePageView::GetSelectedText() {
    SyncPage();
    return m_pEngine->GetCurrentWord(false);
}

void LivePageView::RemarkSource(int selection) {
    auto* wait = MainAppServices::DialogAs<CRemarkWaitDlg>(m_app.m_pRemarkWaitDlg);
    if (wait == nullptr || !PageHasArrived()) {
        return;
    }
    SyncPage();
    if (selection == 0 && m_pEngine->IsFramesetPage()) {
        UiServices::Current().MessageBox(
            window(), Cp936Text("这是框架网页，没有可以标注的正文。请单独打开框架中的网页再标注。"),
            {}, MB_OK | MB_ICONINFORMATION);
        return;
    }
    remark::RemarkSourceCommand(m_app.GetDictManager(), m_app.m_remarkGroups, m_app.m_bRemarking,
                                *wait, window(),
                                [&] { m_pEngine->RemarkSource(selection != 0, *wait); });
}

bool LivePageView::BatchRemarkWords(const CString& groupText,
                                    const std::function<std::vector<CWordEntry*>()>& makeEntries) {
    auto* style = MainAppServices::DialogAs<CRemarkSettingDialog>(m_app.m_pRemarkSettingDlg);
    auto* wait = MainAppServices::DialogAs<CRemarkWaitDlg>(m_app.m_pRemarkWaitDlg);
    if (style == nullptr || wait == nullptr) {
        return false;
    }
    return remark::RemarkCheckedCommand(
        *style, m_app.m_bRemarking, *wait, [&](const CRemarkSetting& chosen) {
            // The page's changes while the style dialog was open reach the model before the walk.
            SyncPage();
            std::vector<CWordEntry*> entries = makeEntries();
            m_pEngine->BatchRemarkWords(entries, groupText, chosen, *wait);
        });
}

void LivePageView::PrepareAnalysisRange(bool selection) {
    SyncPage();
    m_pEngine->PrepareAnalysisRange(selection);
}

void LivePageView::FindInSource(const CString& word) {
    m_pEngine->FindInSource(word);
}

void LivePageView::PrepareReadRange(int mode) {
    SyncPage();
    m_pEngine->PrepareReadRange(mode);
}

void LivePageView::FindNextInSource(const CString& word) {
    m_pEngine->FindNextInSource(word);
}

bool LivePageView::GetSelectionOffsets(int& start, int& end) {
    SyncPage();
    return m_pEngine->GetSelectionOffsets(start, end);
}

// --- The removal toolbox ---

bool LivePageView::GoToNextRemark(RemarkScope& scope) {
    SyncPage();
    return m_navigation->GoToNextRemark(scope);
}

bool LivePageView::DeleteCurrentRemark(RemarkScope& scope) {
    SyncPage();
    return m_navigation->DeleteCurrentRemark(scope);
}

bool LivePageView::DeleteAllRemarksInScope(RemarkScope& scope) {
    SyncPage();
    return m_navigation->DeleteAllRemarksInScope(scope);
}
