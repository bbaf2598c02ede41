// The main program's start: window, bars, panes, the look-up program, the plug-in question, the
// command line and the address list.
#include "engine/stores/PhraseFile.h"
#include "engine/support/RegistryKey.h"
#include "platform/base/files/WholeFile.h"
#include "platform/ui/app/RecentFileList.h"
#include "platform/ui/commands/CommandBars.h"
#include "platform/ui/documents/DocTemplate.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"
#include "plugin/PluginSetup.h"
#include "remark/dialogs/DialogDelRemarkNavigation.h"
#include "remark/dialogs/DialogWordRemark.h"
#include "remark/dialogs/RemarkSettingDialog.h"
#include "remark/dialogs/RemarkWaitDialog.h"
#include "remark/dialogs/SaveHtmlWaitDialog.h"
#include "seams/CommandIds.h"
#include "shell/app/BkColorStatic.h"
#include "shell/app/SplashDialog.h"
#include "shell/app/StartUp.h"
#include "tests/shell/ShellFixture.h"

#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace shell_test {
namespace {

using namespace program_ids;

// With a look-up program set, the start shows the title, the six menus of a text document, three
// bars and four panes in their areas. It then starts that program with "-hide" and creates the "My
// Reading" and "Favorites" folders under the home folder.
TEST_F(ShellTest, StartsWithItsTitleBarsAndPanes) {
    EditOptions(
        [](CDictOptions& options, ConfigOthersTexts&) { options.TambelFileName = "/bin/true"; });
    ASSERT_TRUE(Start());
    CMainFrame& frame = Frame();
    // The document window becomes the active one once the main window is.
    ASSERT_TRUE(ProcessUntil([&frame] { return frame.menuBar()->actions().size() > 4; }));
    EXPECT_TRUE(frame.windowTitle().startsWith(QString::fromUtf8("Quorin词典")));
    QStringList menus;
    for (QAction* menu : frame.menuBar()->actions()) {
        menus << menu->text();
    }
    // A new text document is open, so its menu shows.
    EXPECT_EQ(menus, QStringList(
                         {"文件(&F)", "分析(&A)", "朗读(&R)", "查看(&V)", "工具(&T)", "帮助(&H)"}));
    const struct {
        UINT id;
        const char* caption;
        bool visible;
    } bars[] = {{128, "标准按钮", true}, {182, "单词", false}, {185, "IE导航栏", true}};
    for (const auto& bar : bars) {
        QToolBar* toolBar = frame.GetToolBar(bar.id);
        ASSERT_NE(toolBar, nullptr) << bar.id;
        EXPECT_EQ(toolBar->windowTitle(), QString::fromUtf8(bar.caption));
        EXPECT_EQ(toolBar->isVisible(), bar.visible) << bar.id;
    }
    ASSERT_NE(frame.GetAddressCombo(), nullptr);
    EXPECT_EQ(frame.GetAddressCombo()->width(), 400);
    EXPECT_TRUE(frame.GetAddressCombo()->isEditable());
    const struct {
        UINT id;
        const char* title;
        bool visible;
        Qt::DockWidgetArea area;
    } panes[] = {
        {ID_PANE_ONLINE, "在线资源", true, Qt::RightDockWidgetArea},
        {ID_PANE_COLLECT, "英文收集", false, Qt::RightDockWidgetArea},
        {ID_PANE_FOLDERS, "文件夹", false, Qt::LeftDockWidgetArea},
        {ID_PANE_FAVORITES, "IE收藏夹", false, Qt::LeftDockWidgetArea},
    };
    for (const auto& pane : panes) {
        QDockWidget* dock = frame.FindPane(pane.id);
        ASSERT_NE(dock, nullptr) << pane.id;
        EXPECT_EQ(dock->windowTitle(), QString::fromUtf8(pane.title));
        EXPECT_EQ(dock->isVisible(), pane.visible) << pane.id;
        EXPECT_EQ(frame.dockWidgetArea(dock), pane.area) << pane.id;
    }
    // Both left panes are shown first, because the test checks that once visible they share the
    // left area as tabs.
    frame.FindPane(ID_PANE_FOLDERS)->show();
    frame.FindPane(ID_PANE_FAVORITES)->show();
    EXPECT_EQ(frame.tabifiedDockWidgets(frame.FindPane(ID_PANE_FOLDERS)),
              QList<QDockWidget*>{frame.FindPane(ID_PANE_FAVORITES)});
    // The online pane has no page view yet: it shows its title and a note.
    EXPECT_NE(frame.FindPane(ID_PANE_ONLINE)->widget(), nullptr);
    // The look-up program starts once the window was shown and idle.
    ASSERT_TRUE(RunLoopUntil([this] { return !services_.startedPrograms.empty(); }));
    ASSERT_EQ(services_.startedPrograms.size(), 1u);
    // The recorded launch holds the program's path and the single argument "-hide".
    EXPECT_EQ(services_.startedPrograms[0], (std::vector<CString>{"/bin/true", "-hide"}));
    EXPECT_TRUE(std::filesystem::is_directory(home_ + "/My Reading"));
    EXPECT_TRUE(std::filesystem::is_directory(home_ + "/Favorites"));
}

// With the options as the fixture writes them, no look-up program is named, so nothing is started.
TEST_F(ShellTest, AMissingLookUpProgramIsNotStarted) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(services_.startedPrograms.empty());
}

// With a web module set, the module is not loaded yet when Start returns, and the look-up program
// has not started. The online pane holds a blank widget with no object name. After the program
// starts and the module loads, the pane's widget becomes the module's page view for the
// online-resources address.
TEST_F(ShellTest, TheWebModuleLoadsOnceTheWindowShowedAndThePagePanesGetTheirViews) {
    EditOptions(
        [](CDictOptions& options, ConfigOthersTexts&) { options.TambelFileName = "/bin/true"; });
    webModule = FIXTURE_WEB_MODULE;
    ASSERT_TRUE(Start());
    QDockWidget* online = Frame().FindPane(ID_PANE_ONLINE);
    ASSERT_TRUE(online->isVisible());
    EXPECT_FALSE(App().IsWebModuleLoaded());
    EXPECT_TRUE(services_.startedPrograms.empty()) << "the look-up program starts after";
    ASSERT_NE(online->widget(), nullptr) << "blank meanwhile";
    // An empty object name marks the blank widget; the page view carries a name.
    EXPECT_TRUE(online->widget()->objectName().isEmpty());

    ASSERT_TRUE(RunLoopUntil([this] { return !services_.startedPrograms.empty(); }));
    ASSERT_TRUE(RunLoopUntil([this] { return App().IsWebModuleLoaded(); }));
    ASSERT_TRUE(ProcessUntil([&] { return !online->widget()->objectName().isEmpty(); }));
    EXPECT_EQ(online->widget()->objectName().toStdString(),
              std::string("fixture page ") + suite_web::Addresses().onlineResources);
    EXPECT_TRUE(online->widget()->isVisible());
    // Removes the "CAddOnHtmlView" class from the shared registry so later tests in this process
    // do not find it.
    UiClassRegistry::Instance().Unregister("CAddOnHtmlView");
}

// A module path that does not exist leaves the online pane a label with its note. No
// "CAddOnHtmlView" class is registered.
TEST_F(ShellTest, AWebModuleThatCannotLoadLeavesThePagePanesTheirNote) {
    webModule = folder_ / "missing.so";
    ASSERT_TRUE(Start());
    QDockWidget* online = Frame().FindPane(ID_PANE_ONLINE);
    ASSERT_TRUE(RunLoopUntil([&] { return qobject_cast<QLabel*>(online->widget()) != nullptr; }));
    EXPECT_TRUE(qobject_cast<QLabel*>(online->widget())
                    ->text()
                    .contains(QString::fromUtf8("这个窗格的内容还没有提供。")));
    EXPECT_FALSE(App().IsWebModuleLoaded());
    EXPECT_FALSE(UiClassRegistry::Instance().HasView("CAddOnHtmlView"));
}

TEST_F(ShellTest, ThePhraseStoreKeysAreReadAfterTheWindowShowed) {
    EditOptions(
        [](CDictOptions& options, ConfigOthersTexts&) { options.TambelFileName = "/bin/true"; });
    // The store gets a file of its own, which is not the sample's.
    const std::string store = home_ + "/rgp.sdc";
    // Copying and renaming over the same path gives the store a separate file, so the truncation
    // below leaves the sample's file untouched.
    std::filesystem::copy_file(store, store + ".own");
    std::filesystem::rename(store + ".own", store);
    ASSERT_TRUE(Start());
    // The open store reads no record from now on: only keys read before would still answer.
    std::filesystem::resize_file(store, 0);
    ASSERT_TRUE(RunLoopUntil([this] { return !services_.startedPrograms.empty(); }));
    unsigned char flag = 0;
    EXPECT_FALSE(App().GetDictManager().PhraseFile()->ContainsPhrase("give up", flag));
}

// The program is destroyed as soon as the look-up program has started. A second start must still
// read the keys for its own store, so "give up" is found.
TEST_F(ShellTest, TheProgramClosesWhileThePhraseStoreKeysAreRead) {
    EditOptions(
        [](CDictOptions& options, ConfigOthersTexts&) { options.TambelFileName = "/bin/true"; });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunLoopUntil([this] { return !services_.startedPrograms.empty(); }));
    app_.reset();
    // A second start in the same process reads them again for its own store.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunLoopUntil([this] { return services_.startedPrograms.size() == 2; }));
    unsigned char flag = 0;
    EXPECT_TRUE(App().GetDictManager().PhraseFile()->ContainsPhrase("give up", flag));
}

TEST_F(ShellTest, ThePlugInQuestionWritesTheRegistrationOnYesOnly) {
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        ::setenv("QUORIN_CONFIG_DIR", (folder_ / ("config" + std::to_string(answer))).c_str(), 1);
        settings.pluginCheckMs = 0;
        settings.pluginLibrary = PLUGIN_LIBRARY;
        services_.AnswerMessageBox(answer);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(ProcessUntil([this] { return !services_.messageBoxes.empty(); }));
        // One more event pass before counting, so a second message box raised late would be
        // counted too.
        QApplication::processEvents();
        ASSERT_EQ(services_.messageBoxes.size(), 1u);
        EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("Kornavelle词典未正确配置，是否修复?"));
        EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("提示"));
        EXPECT_EQ(services_.messageBoxes[0].flags, unsigned{MB_YESNO | MB_ICONQUESTION});
        const CString folder = App().m_strInstallationFolder;
        // After Yes the plug-in path is the installation folder; after No it stays empty.
        EXPECT_EQ(plugin::ReadPluginPath(), answer == IDYES ? folder : CString());
        CRegistryKey key;
        key.SetRootKey(HKEY_CURRENT_USER);
        const bool menuWritten = key.OpenKey(
            Cp936Text("Software\\Microsoft\\Internet Explorer\\MenuExt\\Quorin词典:标注选择..."),
            false);
        EXPECT_EQ(menuWritten, answer == IDYES);
        if (menuWritten) {
            EXPECT_EQ(key.ReadString("", ""), "res://" + folder + "Pendrel.dll/212");
        }
        services_.messageBoxes.clear();
        app_.reset();

        // After Yes the next start has nothing to ask; after No it asks again.
        if (answer == IDNO) {
            services_.AnswerMessageBox(IDNO);
        }
        ASSERT_TRUE(Start());
        // Two event passes give a delayed question the chance to appear before the count is
        // checked.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(services_.messageBoxes.size(), answer == IDNO ? 1u : 0u);
        services_.messageBoxes.clear();
        app_.reset();
    }
}

// No plug-in library is set here, so there is nothing to check. No question comes and no plug-in
// path is written.
TEST_F(ShellTest, WithoutAPlugInBesideTheProgramNothingIsAsked) {
    ::setenv("QUORIN_CONFIG_DIR", (folder_ / "config-none").c_str(), 1);
    settings.pluginCheckMs = 0;
    ASSERT_TRUE(Start());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(services_.messageBoxes.empty());
    EXPECT_TRUE(plugin::ReadPluginPath().IsEmpty());
}

TEST_F(ShellTest, ThePlugInQuestionAlsoComesWhenItsClassesLeadToAnotherLibrary) {
    ::setenv("QUORIN_CONFIG_DIR", (folder_ / "config-classes").c_str(), 1);
    settings.pluginCheckMs = 0;
    settings.pluginLibrary = PLUGIN_LIBRARY;
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    const std::string server = "CLSID\\{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}\\InprocServer32";
    // A copy of the plug-in library in another folder, for a class whose server points away from
    // the real library.
    const std::filesystem::path copy = std::filesystem::path(folder_ / "elsewhere") / "Pendrel.so";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(PLUGIN_LIBRARY, copy);

    // "Path" is set but nothing is registered: the question; Yes registers the library.
    ASSERT_EQ(plugin::RegisterPlugin(CString(home_.c_str()), {}), S_OK);
    services_.AnswerMessageBox(IDYES);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ProcessUntil([this] { return !services_.messageBoxes.empty(); }));
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("Kornavelle词典未正确配置，是否修复?"));
    EXPECT_TRUE(plugin::IsPluginRegistered(registry, PLUGIN_LIBRARY));
    services_.messageBoxes.clear();
    app_.reset();

    // A class that names a copy elsewhere asks again; a registration that holds does not.
    ASSERT_EQ(registry.SetValue(HKEY_CLASSES_ROOT, server, "", REG_SZ, copy.string() + '\0'),
              platform::RegistryStatus::Ok);
    // No is answered, so the class keeps pointing at the copy. The start after registering the
    // real library below must then ask nothing.
    services_.AnswerMessageBox(IDNO);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ProcessUntil([this] { return !services_.messageBoxes.empty(); }));
    services_.messageBoxes.clear();
    app_.reset();
    ASSERT_EQ(plugin::RegisterPluginLibrary(PLUGIN_LIBRARY), S_OK);
    ASSERT_TRUE(Start());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(services_.messageBoxes.empty());
}

// A first start seeds the installation folder and registers the plug-in for it, as an
// installation does: neither that start nor the next asks; a registration damaged since asks.
TEST_F(ShellTest, AFreshInstallationIsNotAskedToRepairThePlugInButADamagedOneIs) {
    // A home that does not exist yet, so the first start has to create the installation folder
    // itself.
    const std::string fresh = folder_ / "fresh/quorin";
    ::setenv("QUORIN_HOME", fresh.c_str(), 1);
    settings.pluginCheckMs = 0;
    settings.pluginLibrary = PLUGIN_LIBRARY;
    // Neither the seeding start nor the following one may ask.
    for (int start = 1; start <= 2; ++start) {
        ASSERT_TRUE(Start()) << start;
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(services_.messageBoxes.empty()) << start;
        app_.reset();
    }
    EXPECT_TRUE(std::filesystem::is_directory(fresh + "/Dict"));
    EXPECT_EQ(plugin::ReadPluginPath(), CString(fresh + "/"));
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    EXPECT_TRUE(plugin::IsPluginRegistered(registry, PLUGIN_LIBRARY));

    // Each damage is applied on top of the repair made by the previous round's Yes. After each
    // round, the registration must hold and the path must be the fresh home again.
    const std::string server = "CLSID\\{1421AE6F-677E-4249-A301-2CCE6A9F765B}\\InprocServer32";
    const struct {
        const char* damage;
        std::function<platform::RegistryStatus()> make;
    } damages[] = {
        {"\"Path\" removed",
         [&] {
             // Removes the "Path" value under the plug-in's key.
             return registry.DeleteValue(HKEY_CURRENT_USER, "Software\\Harvo\\Pendrel", "Path");
         }},
        {"a class without its server",
         [&] { return registry.DeleteKey(HKEY_CLASSES_ROOT, server); }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.damage);
        ASSERT_EQ(damage.make(), platform::RegistryStatus::Ok);
        services_.AnswerMessageBox(IDYES);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(ProcessUntil([this] { return !services_.messageBoxes.empty(); }));
        EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("Kornavelle词典未正确配置，是否修复?"));
        services_.messageBoxes.clear();
        app_.reset();
        EXPECT_TRUE(plugin::IsPluginRegistered(registry, PLUGIN_LIBRARY));
        EXPECT_EQ(plugin::ReadPluginPath(), CString(fresh + "/"));
    }
}

// What the command line opened: the documents' templates and paths, in opening order.
struct Opened {
    UINT templateId;
    std::string path;
    // The defaulted comparison compares the template id and then the path, so vectors of Opened
    // compare in opening order.
    friend bool operator==(const Opened&, const Opened&) = default;
};

// For each frame, records its template's resource id and its active document's path, or "?" when
// the frame has no active document. The test argument is not used.
std::vector<Opened> OpenedDocuments(ShellTest& test, std::vector<CMDIChildWnd*> frames) {
    std::vector<Opened> opened;
    for (CMDIChildWnd* frame : frames) {
        CDocument* document = frame->GetActiveDocument();
        opened.push_back({frame->GetDocTemplate()->GetResourceId(),
                          document != nullptr ? document->GetPathName().str() : "?"});
    }
    (void)test;
    return opened;
}

// The arguments decide what opens. No argument gives an empty text document. .mht opens as a web
// document. .txt, .SRT and the unknown .xyz open as text. A URL opens an empty web document and
// sets it as the address to browse.
TEST_F(ShellTest, CommandLinesOpenByKind) {
    const std::string folder = folder_.path();
    for (const char* name : {"a.txt", "a.SRT", "a.mht", "a.xyz"}) {
        MakeFile(name);
    }
    const struct {
        std::vector<std::string> arguments;
        std::vector<Opened> opened;
    } cases[] = {
        {{}, {{IDR_TEXTTYPE, ""}}},
        {{folder + "/a.txt"}, {{IDR_TEXTTYPE, folder + "/a.txt"}}},
        {{folder + "/a.SRT"}, {{IDR_TEXTTYPE, folder + "/a.SRT"}}},
        {{folder + "/a.mht"}, {{IDR_WEBTYPE, folder + "/a.mht"}}},
        {{folder + "/a.xyz"}, {{IDR_TEXTTYPE, folder + "/a.xyz"}}},
        {{"http://h/p"}, {{IDR_WEBTYPE, ""}}},
    };
    for (const auto& test : cases) {
        // The trace names the case by its first argument, or "(none)".
        SCOPED_TRACE(test.arguments.empty() ? "(none)" : test.arguments[0]);
        ASSERT_TRUE(Start(test.arguments));
        EXPECT_EQ(OpenedDocuments(*this, Frames()), test.opened);
        if (!test.arguments.empty() && test.arguments[0] == "http://h/p") {
            EXPECT_FALSE(App().m_bWebEditMode);
            EXPECT_EQ(App().m_strUrlToOpen, "http://h/p");
        }
        app_.reset();
    }
}

TEST_F(ShellTest, AMissingNameIsReportedAndOpensNothing) {
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Start({"missing.txt"}));
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text, Cp936Text("missing.txt 未找到!"));
    // Masking with MB_ICONMASK compares only the icon bits, so other flags on the box do not
    // matter.
    EXPECT_EQ(services_.messageBoxes[0].flags & MB_ICONMASK, unsigned{MB_ICONERROR});
    EXPECT_TRUE(Frames().empty());
}

// A runtime folder that cannot be used stops the start; the message says why in Chinese.
TEST_F(ShellTest, AnUnusableRuntimeFolderStopsTheStartWithItsReason) {
    // The file is used as the runtime folder path. In the second case a folder is requested
    // beneath the file, which cannot be created.
    const std::string file = MakeFile("runtime");
    const struct {
        std::string folder;
        const char* message; // UTF-8; the folder's path goes between its two parts
        const char* reason;
    } cases[] = {
        {file, "无法启动: 无法使用文件夹 ", "：这不是文件夹"},
        {file + "/quorin", "无法启动: 无法创建文件夹 ",
         "：路径中有一部分不是文件夹 (Not a directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ::setenv("QUORIN_RUNTIME_DIR", c.folder.c_str(), 1);
        services_.messageBoxes.clear();
        services_.AnswerMessageBox(IDOK);
        // Start must fail, leave exit code 1, and show exactly one box. The box text is the
        // message part, the folder path, then the reason.
        EXPECT_FALSE(Start());
        EXPECT_EQ(App().ExitCode(), 1);
        ASSERT_EQ(services_.messageBoxes.size(), 1u);
        EXPECT_EQ(services_.messageBoxes[0].text,
                  Cp936Text(c.message) + CString(c.folder) + Cp936Text(c.reason));
    }
}

// A damaged phrase file and a remark.cfg without a RemarkList are reported together in one box: a
// header plus one CRLF-separated line per file. The program still shows its window and opens the
// text file. With TraceLog on, each line also goes to log.txt prefixed with "Start-up: ".
TEST_F(ShellTest, ADamagedInstallationIsReportedOnceAndTheProgramRunsOn) {
    EditOptions([](CDictOptions& options, ConfigOthersTexts&) { options.TraceLog = 1; });
    std::filesystem::remove(home_ + "/bwr.sdc");
    std::filesystem::remove(home_ + "/remark.cfg");
    // The phrase file becomes a one-byte file, so it cannot load.
    ASSERT_TRUE(platform::WriteWholeFile(CString(home_ + "/bwr.sdc"), "\x9E").IsOk());
    // A well-formed document whose root is not the expected one, so the setting reader falls back
    // to its defaults.
    ASSERT_TRUE(platform::WriteWholeFile(CString(home_ + "/remark.cfg"), "<Other/>").IsOk());
    const std::string text = MakeFile("a.txt");
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Start({text}));

    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    const CString home(home_);
    const CString lines[] = {
        home + Cp936Text("/remark.cfg: 缺少元素 <RemarkList> (读不出的设置使用默认值)"),
        home + Cp936Text("/remark.cfg: 没有词典组 基础词汇、英语、汉语 的标注设置 "
                         "(按新设置的默认样式标注这些组；从样例安装复制 remark.cfg "
                         "到安装文件夹可恢复样例的标注设置)"),
        home + Cp936Text("/bwr.sdc: 文件已损坏或不是这种文件 (未载入, 相关功能暂不可用)"),
    };
    CString message = Cp936Text("启动时下列文件未能正常载入:");
    for (const CString& line : lines) {
        message += "\r\n" + line;
    }
    EXPECT_EQ(services_.messageBoxes[0].text, message);
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("提示"));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(OpenedDocuments(*this, Frames()), (std::vector<Opened>{{IDR_TEXTTYPE, text}}));
    std::string log;
    ASSERT_TRUE(platform::ReadWholeFile(CString(home_ + "/log.txt"), log).IsOk());
    for (const CString& line : lines) {
        // Each reported line must also appear in the log with the "Start-up: " prefix.
        EXPECT_NE(log.find("Start-up: " + line.str()), std::string::npos) << line.str();
    }
}

// A start file that exists opens a web document for the start address and then the file as text. A
// missing start file leaves only an empty text document. A relative name is resolved against the
// home folder.
TEST_F(ShellTest, TheStartPageAndFileOpenOnlyWithAStartFile) {
    MakeFile("start.txt");
    std::filesystem::create_directories(home_ + "/Docs");
    std::filesystem::copy_file(folder_ / "start.txt", home_ + "/Docs/a.txt");
    const struct {
        std::string defaultFile;
        std::vector<Opened> opened;
    } cases[] = {
        {folder_ / "start.txt", {{IDR_WEBTYPE, ""}, {IDR_TEXTTYPE, folder_ / "start.txt"}}},
        {folder_ / "missing.txt", {{IDR_TEXTTYPE, ""}}},
        {"Docs/a.txt", {{IDR_WEBTYPE, ""}, {IDR_TEXTTYPE, home_ + "/Docs/a.txt"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.defaultFile);
        EditOptions([&test](CDictOptions&, ConfigOthersTexts& others) {
            *others.defaultFile = CString(test.defaultFile);
            *others.defaultURL = "http://start/";
        });
        ASSERT_TRUE(Start());
        EXPECT_EQ(OpenedDocuments(*this, Frames()), test.opened);
        app_.reset();
    }
}

// Added addresses show newest first in the address box. On exit they are written to url.dat, and
// the next start loads both entries back.
TEST_F(ShellTest, TheAddressListIsCreatedAtExitAndFillsTheAddressBox) {
    ASSERT_TRUE(Start());
    App().AddUrlHistory("http://one/");
    App().AddUrlHistory("http://two/");
    QComboBox* box = Frame().GetAddressCombo();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "http://two/");
    app_.reset();
    ASSERT_TRUE(std::filesystem::exists(home_ + "/url.dat"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().GetAddressCombo()->count(), 2);
}

TEST_F(ShellTest, EnterInTheAddressBoxOpensAPageToBrowseAndRecordsIt) {
    ASSERT_TRUE(Start());
    QComboBox* box = Frame().GetAddressCombo();
    // Without this resize, part of the address bar would not fit on screen.
    Frame().resize(1600, 900); // wide enough for the whole address bar
    Frame().activateWindow();
    // The frame is made active so that focus and the key clicks below reach the box.
    QApplication::setActiveWindow(&Frame());
    box->setFocus(Qt::MouseFocusReason);
    // The presses are sent only after the box has actually taken focus.
    ASSERT_TRUE(ProcessUntil([box] { return box->hasFocus(); }));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } presses[] = {{Qt::Key_Return, Qt::NoModifier},
                   {Qt::Key_Enter, Qt::KeypadModifier},
                   {Qt::Key_Return, Qt::ControlModifier}};
    size_t frames = Frames().size();
    for (const auto& press : presses) {
        box->setEditText("http://typed/");
        // Where the keys of a user arrive: the focused widget.
        QTest::keyClick(QApplication::focusWidget(), press.key, press.modifiers);
        ASSERT_EQ(Frames().size(), ++frames) << press.key;
        EXPECT_EQ(Frames().back()->GetDocTemplate()->GetResourceId(), IDR_WEBTYPE);
        EXPECT_EQ(App().m_strUrlToOpen, "http://typed/");
        EXPECT_FALSE(App().m_bWebEditMode);
        EXPECT_TRUE(App().m_bRecordNextUrl);
        // Focus goes back to the box before the next press.
        box->setFocus(Qt::MouseFocusReason);
    }
}

// With the view class for text documents unregistered, opening a text file shows a box naming the
// class. No frame, no document in the text template and no recent-file entry are left.
TEST_F(ShellTest, AClassNotBuiltYetIsNamedAndLeavesNothingBehind) {
    UiClassRegistry::Instance().Unregister("CSourceRichEditView");
    MakeFile("a.txt");
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Start({folder_ / "a.txt"}));
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_NE(services_.messageBoxes[0].text.Find("CSourceRichEditView"), -1);
    EXPECT_EQ(services_.messageBoxes[0].caption, Cp936Text("提示"));
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(App().m_pTextTemplate->GetDocuments().empty());
    // The first recent-file slot stays empty, so the failed open was not recorded.
    EXPECT_TRUE((*App().GetRecentFileList())[0].IsEmpty());
}

// The annotation dialogs exist right after start.
TEST_F(ShellTest, TheAnnotationDialogsAreMadeAtStart) {
    ASSERT_TRUE(Start());
    EXPECT_NE(MainAppServices::DialogAs<CRemarkSettingDialog>(App().m_pRemarkSettingDlg), nullptr);
    EXPECT_NE(MainAppServices::DialogAs<CRemarkSettingDialog>(App().m_pWordRemarkSettingDlg),
              nullptr);
    EXPECT_NE(MainAppServices::DialogAs<CDialogWordRemark>(App().m_pDialogWordRemark), nullptr);
    EXPECT_NE(MainAppServices::DialogAs<CSaveHtmlWaitDlg>(App().m_pSaveHtmlWaitDlg), nullptr);
    auto* wait = MainAppServices::DialogAs<CRemarkWaitDlg>(App().m_pRemarkWaitDlg);
    ASSERT_NE(wait, nullptr);
    auto* toolbox =
        MainAppServices::DialogAs<CDlgDelRemarkNavigation>(App().m_pRemarkNavigationDlg);
    ASSERT_NE(toolbox, nullptr);
    // The main frame made the toolbox's window; it stays hidden until a command shows it.
    EXPECT_NE(toolbox->findChild<QWidget*>(ControlName(1180)), nullptr);
    EXPECT_FALSE(toolbox->isVisible());
    // The wait dialog's preparing mode ends on the first tick without a run: a tick during the
    // run turns the ring and keeps it.
    wait->Begin();
    wait->SetMode(true);
    // The flag marks a run in progress. While it is set, ticks turn the ring and keep the dialog
    // visible. Once it is cleared, the dialog hides.
    App().m_bRemarking = true;
    ASSERT_TRUE(ProcessUntil([wait] { return wait->RingPosition() != 0; }));
    EXPECT_TRUE(wait->isVisible());
    App().m_bRemarking = false;
    EXPECT_TRUE(ProcessUntil([wait] { return !wait->isVisible(); }));
    // End pairs with the Begin above.
    wait->End();
}

// The splash shows the version. Its web-site text sits on a white background with the colour value
// given, and the mail text is hidden while the loading text is visible.
TEST_F(ShellTest, TheSplashShowsTheVersionOnWhite) {
    ASSERT_TRUE(Start());
    CSplashDialog splash(&Frame());
    splash.ShowCentred();
    EXPECT_EQ(splash.m_pVersion->text(), QString::fromUtf8("版本:V5.5"));
    EXPECT_EQ(splash.m_pWebSite->GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(splash.m_pWebSite->GetTextColor(), COLORREF{0xFF0000});
    EXPECT_FALSE(splash.m_pMail->isVisible());
    EXPECT_TRUE(splash.m_pLoading->isVisible());
}

TEST_F(ShellTest, AnInternetShortcutOpensItsTargetForBrowsingAndRecordsIt) {
    ASSERT_TRUE(Start());
    // Opened from the favourites, and as any named file (command line, Open, recent files).
    const std::string shortcut = folder_ / "site.URL";
    ASSERT_TRUE(
        platform::WriteWholeFile(CString(shortcut), "[InternetShortcut]\nURL=http://h/p\n").IsOk());
    // Both ways in must open the shortcut's target the same way: through the shortcut-specific
    // call and through plain OpenDocumentFile.
    const std::function<CDocument*()> opens[] = {
        [&] { return App().OpenInternetShortcut(CString(shortcut)); },
        [&] { return App().OpenDocumentFile(CString(shortcut)); },
    };
    for (const auto& open : opens) {
        // The flags are set opposite to the expected result, so each open is seen to change them.
        App().m_bWebEditMode = true;
        App().m_bRecordNextUrl = false;
        const size_t before = Frames().size();
        EXPECT_NE(open(), nullptr);
        ASSERT_EQ(Frames().size(), before + 1);
        EXPECT_EQ(Frames().back()->GetDocTemplate()->GetResourceId(), IDR_WEBTYPE);
        EXPECT_EQ(App().m_strUrlToOpen, "http://h/p");
        EXPECT_FALSE(App().m_bWebEditMode);
        EXPECT_TRUE(App().m_bRecordNextUrl);
    }
}

TEST_F(ShellTest, AMissingLocalPageIsReportedAndOpensNoWindow) {
    ASSERT_TRUE(Start());
    const CString missing("file://" + folder_ / "gone.htm");
    const std::string shortcut = folder_ / "gone.url";
    ASSERT_TRUE(platform::WriteWholeFile(CString(shortcut),
                                         "[InternetShortcut]\nURL=" + missing.str() + "\n")
                    .IsOk());
    QComboBox* box = Frame().GetAddressCombo();
    const std::function<CDocument*()> opens[] = {
        [&] { return App().OpenDocumentFile(missing); },
        [&] { return App().OpenInternetShortcut(CString(shortcut)); },
        [&] {
            box->setEditText(ToQString(missing));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
            return nullptr;
        },
    };
    const size_t frames = Frames().size();
    for (const auto& open : opens) {
        services_.messageBoxes.clear();
        services_.AnswerMessageBox(IDOK);
        EXPECT_EQ(open(), nullptr);
        EXPECT_EQ(Frames().size(), frames);
        ASSERT_EQ(services_.messageBoxes.size(), 1u);
        EXPECT_EQ(services_.messageBoxes[0].text, missing + Cp936Text(" 未找到!"));
    }
}

TEST_F(ShellTest, PrintSetupAsksTheDesktop) {
    ASSERT_TRUE(Start());
    // Only an answer to the print request is queued. The test expects nothing beyond the command
    // running through.
    services_.AnswerPrint(true);
    Frame().GetCommandBars().Execute(ID_FILE_PRINT_SETUP);
}

} // namespace
} // namespace shell_test
