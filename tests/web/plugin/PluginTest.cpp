/*
 * Tests the plug-in shared library through its exports, its loading, its registration in a
 * registry kept in a file, its object creation rules and the context-menu pages it runs. The
 * fixture writes the installation's settings and registers the library. It then writes "Path" and
 * installs a TestPageProvider, so the plug-in's objects act on the test host's page. Annotation
 * tests parse the page twice and compare the page the plug-in changed with one that an
 * HtmlRemarkEngine in PlugInVariant annotated directly. Dialogs are answered through
 * ScriptedUiServices, or by a zero-interval QTimer that polls the top-level widgets while a page
 * runs.
 */
#include "engine/support/RegistryKey.h"
#include "platform/base/process/RegistryStore.h"
#include "platform/com/ContextMenu.h"
#include "platform/com/Guid.h"
#include "platform/com/ServerLibrary.h"
#include "platform/ui/services/MessageBoxStyle.h"
#include "platform/ui/widgets/DialogItem.h"
#include "plugin/PluginIdentifiers.h"
#include "plugin/PluginSetup.h"
#include "tests/support/ui/ScriptedUiServices.h"
#include "tests/web/WebTestFixture.h"
#include "web/core/ActivePage.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <map>
#include <sstream>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

namespace {

namespace fs = std::filesystem;
using web_test::Cp;
using web_test::TestHost;

// The path of the plug-in library under test, given by the TEST_PLUGIN macro at compile time.
const std::string kPlugin = TEST_PLUGIN;

std::string ReadFile(const fs::path& path) {
    // If the file cannot be opened, nothing is read and the result is an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string Html(const platform::html::Document& document) {
    return platform::Utf16ToUtf8(document.body()->innerHTML());
}

void Press(QDialog& dialog, int id) {
    // The button is found by its dialog id and clicked, so its signals fire as for a user's click.
    qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))->click();
}

// How often each of the project's libraries is mapped into the process.
std::map<std::string, int> ProjectLibraryMappings() {
    std::map<std::string, int> mappings;
    // dl_iterate_phdr calls the lambda once for each loaded object, and returning 0 goes on to the
    // next. The main program's name is empty, so it never matches.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::string file = fs::path(name).filename().string();
            // Project libraries are those whose file name starts with "libquorin_", plus the
            // plug-in itself. Counting is by full path, so two copies at different paths count
            // apart.
            if (file.rfind("libquorin_", 0) == 0 || file == "Pendrel.so") {
                ++(*static_cast<std::map<std::string, int>*>(data))[fs::path(name).string()];
            }
            return 0;
        },
        &mappings);
    return mappings;
}

// The plug-in's wait dialog ("标注网页") while it shows, or null.
QDialog* ShownWaitDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // The wait dialog is recognised by its title, and only while it is visible, so a hidden or
        // closed one gives null.
        if (dialog != nullptr && dialog->isVisible() &&
            dialog->windowTitle() == QString::fromUtf8("标注网页")) {
            return dialog;
        }
    }
    return nullptr;
}

// The status line of the wait dialog: the preparing text, then the annotating one.
std::string WaitStatus(QDialog& wait) {
    // An empty string stands for an item 306 that is missing or not a label.
    auto* status = qobject_cast<QLabel*>(GetDlgItem(&wait, 306));
    return status != nullptr ? status->text().toStdString() : std::string();
}

// The page the plug-in's objects ask for.
class TestPageProvider : public web::ActivePageProvider {
public:
    // Installs itself for the fixture's lifetime and remembers the provider it replaced. The
    // destructor puts that one back.
    TestPageProvider() : replaced_(web::InstallActivePageProvider(this)) {}
    ~TestPageProvider() override { web::InstallActivePageProvider(replaced_); }
    HtmlPageHost* FindActivePage() override { return page; }

    HtmlPageHost* page = nullptr;

private:
    web::ActivePageProvider* replaced_;
};

// The test installation of the web tests, its settings written to its files, the registry in
// its own folder with the plug-in registered and "Path" naming the installation.
class PluginTest : public web_test::WebInstallation {
protected:
    // registryPath_ is declared before registry_, so it is set by the time the store is built on
    // it. QUORIN_CONFIG_DIR points the plug-in at the same config folder.
    PluginTest() : registryPath_(folder.Prefix() + "config/registry"), registry_(registryPath_) {
        ::setenv("QUORIN_CONFIG_DIR", (folder.Prefix() + "config").c_str(), 1);
        EXPECT_TRUE(manager.SaveGroups().IsOk());
        EXPECT_TRUE(manager.SaveRemarkSettings().IsOk());
        SaveOptions();
        EXPECT_EQ(plugin::RegisterPluginLibrary(kPlugin), S_OK);
        SetPath(CString(folder.Prefix()));
        // host is declared after provider_, but only its address is stored here, which is valid
        // for the fixture's lifetime.
        provider_.page = &host;
    }
    // The variable is removed so the next test or process does not read this test's config folder.
    ~PluginTest() override { ::unsetenv("QUORIN_CONFIG_DIR"); }

    // Writes the options as a program that reads and writes them back leaves them.
    void SaveOptions() {
        // A fresh CDictManager loads and saves the options again, so quorin.cfg is already in the
        // form a run writes back. Tests comparing it before and after a run then see only real
        // changes.
        EXPECT_TRUE(manager.SaveOptions().IsOk());
        CDictManager reader;
        ASSERT_TRUE(reader.SetInstallFolder(CString(folder.Prefix()), "quorin.cfg"));
        reader.LoadConfig();
        EXPECT_TRUE(reader.SaveOptions().IsOk());
    }

    // Static, and not asserted on the value, so tests can also write an empty or relative path.
    static void SetPath(const CString& path) {
        CRegistryKey key;
        key.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(key.OpenKey(plugin::kPluginKey, true));
        ASSERT_TRUE(key.WriteString("Path", path));
    }

    HRESULT RunPage(unsigned page) {
        // Every trace line the run reports is collected into trace_.
        return com::RunContextMenuPage(registry_, kPlugin, page,
                                       [this](const std::string& line) { trace_.push_back(line); });
    }

    // The page, and what the engine makes of it with the plug-in's parameters.
    void Show(const std::string& page, bool selectApple = false) {
        document_ = platform::html::Document::parse(platform::Utf8ToUtf16(page));
        // A second parse of the same page, annotated directly by the engine, gives the HTML that
        // the plug-in's run on document_ is expected to produce.
        auto expected = platform::html::Document::parse(platform::Utf8ToUtf16(page));
        if (selectApple) {
            // The same selection is made in both documents, so a selection-only run is compared
            // with a selection-only expectation.
            for (auto& document : {document_, expected}) {
                platform::html::TextRange selection = *document->createBodyRange();
                EXPECT_TRUE(selection.findText(u"apple pie"));
                selection.select();
            }
        }
        host.SetDocument(document_);
        TestHost expectedHost(expected);
        web_test::TestMonitor monitor;
        // With selectApple true only the selection is annotated, as the selection page (212) does.
        web::HtmlRemarkEngine(expectedHost, Services(), web::PlugInVariant())
            .RemarkSource(selectApple, monitor);
        expectedHtml_ = Html(*expected);
    }

    // The settings dialog ("标注设置") answered with OK.
    void AcceptSettings() {
        // Registers an answer for the next dialog shown, so the settings dialog of a run is
        // accepted.
        services_.HandleDialog([](QDialog& dialog) { Press(dialog, IDOK); });
    }

    std::vector<fs::path> InstallationFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
            // Files under the config folder, which holds the registry file, are left out. Sorting
            // makes two listings comparable regardless of directory order.
            if (entry.path().string().find("/config/") == std::string::npos) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string registryPath_;
    platform::RegistryStore registry_;
    ScriptedUiServices services_;
    TestPageProvider provider_;
    TestHost host;
    std::shared_ptr<platform::html::Document> document_;
    std::string expectedHtml_;
    std::vector<std::string> trace_;
};

TEST_F(PluginTest, TheLibraryExportsItsFiveFunctionsOnly) {
    // nm lists the library's dynamic symbol table, one symbol a line as address, type and name.
    std::FILE* pipe = ::popen(("nm -D --defined-only '" + kPlugin + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        // A lower-case type other than "u" (a unique global) is a local symbol: listed in the
        // dynamic table by some builds (the sanitizers' type checks), yet not exported.
        if (!type.empty() &&
            (std::isupper(static_cast<unsigned char>(type[0])) != 0 || type[0] == 'u')) {
            names.push_back(name);
        }
    }
    // A non-zero status means nm failed, and the names read would not be trustworthy.
    ASSERT_EQ(::pclose(pipe), 0);
    std::sort(names.begin(), names.end());
    // Exactly these five names, sorted, may be exported.
    EXPECT_EQ(names,
              (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllGetResource",
                                        "DllRegisterServer", "DllUnregisterServer"}));
}

TEST_F(PluginTest, TheLibraryUsesTheLibrariesItsHostMapped) {
    // After the export is looked up, each project library path must be mapped exactly once. More
    // than five of them must be present.
    ASSERT_NE(com::FindServerExport(kPlugin, "DllCanUnloadNow", {}), nullptr);
    const std::map<std::string, int> mappings = ProjectLibraryMappings();
    EXPECT_GT(mappings.size(), 5u);
    for (const auto& [library, count] : mappings) {
        EXPECT_EQ(count, 1) << library;
    }
}

TEST_F(PluginTest, RegistrationWritesTheClassesTheTypeLibraryAndTheApplication) {
    std::string text = ReadFile(registryPath_);
    const std::string module = fs::canonical(kPlugin).string();
    // The module path is replaced before its folder, which is its prefix. Otherwise the module
    // would come out as "<FOLDER>" followed by its file name.
    for (std::size_t at; (at = text.find(module)) != std::string::npos;) {
        text.replace(at, module.size(), "<MODULE>");
    }
    const std::string folderText = fs::canonical(kPlugin).parent_path().string() + "/";
    for (std::size_t at; (at = text.find(folderText)) != std::string::npos;) {
        text.replace(at, folderText.size(), "<FOLDER>");
    }
    // The roots come in their order: the classes' keys first, the user's after them.
    const std::size_t start = text.find('\n') + 1;
    const std::string classesRoot = text.substr(start, text.find("K HKEY_CURRENT_USER") - start);
    // K lines are keys with their path parts, and V lines are values with type, name and data.
    // Each string's data ends in %00, the terminating NUL the REG_SZ data carries (as the SetValue
    // calls below append).
    std::string expected = R"(K HKEY_CLASSES_ROOT "AppID"
K HKEY_CLASSES_ROOT "AppID" "Kornavelle.DLL"
V REG_SZ "AppID" "{D7AEF052-500D-45D7-A291-58EEA9617EB7}%00"
K HKEY_CLASSES_ROOT "AppID" "{D7AEF052-500D-45D7-A291-58EEA9617EB7}"
V REG_SZ "" "Kornavelle%00"
K HKEY_CLASSES_ROOT "CLSID"
K HKEY_CLASSES_ROOT "CLSID" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}"
V REG_SZ "" "SaveHtml Class%00"
V REG_SZ "AppID" "{D7AEF052-500D-45D7-A291-58EEA9617EB7}%00"
K HKEY_CLASSES_ROOT "CLSID" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}" "InprocServer32"
V REG_SZ "" "<MODULE>%00"
V REG_SZ "ThreadingModel" "Apartment%00"
K HKEY_CLASSES_ROOT "CLSID" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}" "ProgID"
V REG_SZ "" "Kornavelle.SaveHtml.1%00"
K HKEY_CLASSES_ROOT "CLSID" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}" "Programmable"
K HKEY_CLASSES_ROOT "CLSID" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}" "TypeLib"
V REG_SZ "" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}%00"
K HKEY_CLASSES_ROOT "CLSID" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}" "VersionIndependentProgID"
V REG_SZ "" "Kornavelle.SaveHtml%00"
K HKEY_CLASSES_ROOT "CLSID" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}"
V REG_SZ "" "RemarkHtml Class%00"
V REG_SZ "AppID" "{D7AEF052-500D-45D7-A291-58EEA9617EB7}%00"
K HKEY_CLASSES_ROOT "CLSID" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}" "InprocServer32"
V REG_SZ "" "<MODULE>%00"
V REG_SZ "ThreadingModel" "Apartment%00"
K HKEY_CLASSES_ROOT "CLSID" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}" "ProgID"
V REG_SZ "" "Kornavelle.RemarkHtml.1%00"
K HKEY_CLASSES_ROOT "CLSID" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}" "Programmable"
K HKEY_CLASSES_ROOT "CLSID" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}" "TypeLib"
V REG_SZ "" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}%00"
K HKEY_CLASSES_ROOT "CLSID" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}" "VersionIndependentProgID"
V REG_SZ "" "Kornavelle.RemarkHtml%00"
K HKEY_CLASSES_ROOT "Interface"
K HKEY_CLASSES_ROOT "Interface" "{0042BA40-E0DF-43AD-A33C-3DB769131911}"
V REG_SZ "" "IRemarkHtml%00"
K HKEY_CLASSES_ROOT "Interface" "{0042BA40-E0DF-43AD-A33C-3DB769131911}" "TypeLib"
V REG_SZ "" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}%00"
V REG_SZ "Version" "1.0%00"
K HKEY_CLASSES_ROOT "Interface" "{899A9F3B-3F19-4CD6-B747-F89E6F97A9EA}"
V REG_SZ "" "ISaveHtml%00"
K HKEY_CLASSES_ROOT "Interface" "{899A9F3B-3F19-4CD6-B747-F89E6F97A9EA}" "TypeLib"
V REG_SZ "" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}%00"
V REG_SZ "Version" "1.0%00"
K HKEY_CLASSES_ROOT "Kornavelle.RemarkHtml"
V REG_SZ "" "RemarkHtml Class%00"
K HKEY_CLASSES_ROOT "Kornavelle.RemarkHtml" "CLSID"
V REG_SZ "" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}%00"
K HKEY_CLASSES_ROOT "Kornavelle.RemarkHtml" "CurVer"
V REG_SZ "" "Kornavelle.RemarkHtml.1%00"
K HKEY_CLASSES_ROOT "Kornavelle.RemarkHtml.1"
V REG_SZ "" "RemarkHtml Class%00"
K HKEY_CLASSES_ROOT "Kornavelle.RemarkHtml.1" "CLSID"
V REG_SZ "" "{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}%00"
K HKEY_CLASSES_ROOT "Kornavelle.SaveHtml"
V REG_SZ "" "SaveHtml Class%00"
K HKEY_CLASSES_ROOT "Kornavelle.SaveHtml" "CLSID"
V REG_SZ "" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}%00"
K HKEY_CLASSES_ROOT "Kornavelle.SaveHtml" "CurVer"
V REG_SZ "" "Kornavelle.SaveHtml.1%00"
K HKEY_CLASSES_ROOT "Kornavelle.SaveHtml.1"
V REG_SZ "" "SaveHtml Class%00"
K HKEY_CLASSES_ROOT "Kornavelle.SaveHtml.1" "CLSID"
V REG_SZ "" "{1421AE6F-677E-4249-A301-2CCE6A9F765B}%00"
K HKEY_CLASSES_ROOT "TypeLib"
K HKEY_CLASSES_ROOT "TypeLib" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}"
K HKEY_CLASSES_ROOT "TypeLib" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}" "1.0"
V REG_SZ "" "Kornavelle 1.0 %C0%E0%D0%CD%BF%E2%00"
K HKEY_CLASSES_ROOT "TypeLib" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}" "1.0" "0"
K HKEY_CLASSES_ROOT "TypeLib" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}" "1.0" "0" "linux"
V REG_SZ "" "<MODULE>%00"
K HKEY_CLASSES_ROOT "TypeLib" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}" "1.0" "FLAGS"
V REG_SZ "" "0%00"
K HKEY_CLASSES_ROOT "TypeLib" "{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}" "1.0" "HELPDIR"
V REG_SZ "" "<FOLDER>%00"
)";
    EXPECT_EQ(classesRoot, expected);
}

TEST_F(PluginTest, UnregisteringKeepsTheSharedKeysAndRegisteringAgainRestoresEveryByte) {
    const std::string registered = ReadFile(registryPath_);
    auto unregister = reinterpret_cast<com::DllRegisterServerFunction>(
        com::FindServerExport(kPlugin, "DllUnregisterServer", {}));
    ASSERT_NE(unregister, nullptr);
    // Unregistering must remove the plug-in's own keys and keep the AppID and CLSID roots that
    // other servers share.
    ASSERT_EQ(unregister(), S_OK);
    for (const char* key : {"AppID", "CLSID"}) {
        EXPECT_EQ(registry_.OpenKey(HKEY_CLASSES_ROOT, key), platform::RegistryStatus::Ok) << key;
    }
    for (const char* key :
         {"Kornavelle.RemarkHtml.1", "Kornavelle.SaveHtml", "AppID\\Kornavelle.DLL",
          "CLSID\\{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}",
          "TypeLib\\{5DA8467A-0897-4681-BCB1-D1E6AEC3C67A}",
          "Interface\\{0042BA40-E0DF-43AD-A33C-3DB769131911}"}) {
        EXPECT_EQ(registry_.OpenKey(HKEY_CLASSES_ROOT, key), platform::RegistryStatus::NotFound)
            << key;
    }
    EXPECT_FALSE(plugin::IsPluginRegistered(registry_, kPlugin));
    ASSERT_EQ(plugin::RegisterPluginLibrary(kPlugin), S_OK);
    // Registering again must write the registry file byte for byte as the fixture's registration
    // did.
    EXPECT_EQ(ReadFile(registryPath_), registered);
    EXPECT_TRUE(plugin::IsPluginRegistered(registry_, kPlugin));
}

TEST_F(PluginTest, ClassesRunOnlyFromTheCanonicalLibraryInTheirApartment) {
    const fs::path copy = folder.Path() / "elsewhere" / "Pendrel.so";
    fs::create_directories(copy.parent_path());
    fs::copy_file(kPlugin, copy);
    const std::string server = "CLSID\\{2A15F046-A6C4-4EAE-9EB7-B90331AFE5FB}\\InprocServer32";
    struct Case {
        std::string path;
        std::string threadingModel;
    };
    for (const Case& c :
         {Case{copy.string(), "Apartment"}, Case{kPlugin, "Free"}, Case{"", "Apartment"}}) {
        // The value data carries its terminating NUL, as the registration writes REG_SZ values.
        ASSERT_EQ(registry_.SetValue(HKEY_CLASSES_ROOT, server, "", REG_SZ, c.path + '\0'),
                  platform::RegistryStatus::Ok);
        ASSERT_EQ(registry_.SetValue(HKEY_CLASSES_ROOT, server, "ThreadingModel", REG_SZ,
                                     c.threadingModel + '\0'),
                  platform::RegistryStatus::Ok);
        IUnknown* object = nullptr;
        EXPECT_EQ(com::CreateObjectByProgId(registry_, plugin::kRemarkHtmlProgId, kPlugin,
                                            IID_IUnknown, reinterpret_cast<void**>(&object), {}),
                  REGDB_E_CLASSNOTREG)
            << c.path;
        EXPECT_EQ(object, nullptr);
    }
    // The refused copy must never have been loaded into the process.
    for (const auto& [library, count] : ProjectLibraryMappings()) {
        EXPECT_EQ(library.find("elsewhere"), std::string::npos) << library;
    }
    IUnknown* object = nullptr;
    // An unknown ProgID is refused the same way.
    EXPECT_EQ(com::CreateObjectByProgId(registry_, "Kornavelle.Missing.1", kPlugin, IID_IUnknown,
                                        reinterpret_cast<void**>(&object), {}),
              REGDB_E_CLASSNOTREG);
}

TEST_F(PluginTest, RemarkAllAnnotatesTheActivePageAsTheEngineWithThePlugInsParameters) {
    // TraceLog is turned on and saved first, so the run writes its log and the options snapshot
    // already holds that setting.
    manager.EditOptions().TraceLog = 1;
    SaveOptions();
    const std::string options = ReadFile(folder.Path() / "quorin.cfg");
    Show("<p>I take off an apple pie\u3000well-known, apple</p>");
    AcceptSettings();
    EXPECT_EQ(RunPage(211), S_OK);
    EXPECT_EQ(Html(*document_), expectedHtml_);
    // The expected page holds a remark, so the equality above is not a comparison of two unchanged
    // pages.
    EXPECT_NE(expectedHtml_.find("[n.apple]"), std::string::npos);
    // The run must not rewrite the options file.
    EXPECT_EQ(ReadFile(folder.Path() / "quorin.cfg"), options);
    EXPECT_NE(ReadFile(folder.Path() / "PendrelLog.txt").find("Started the application"),
              std::string::npos);
    EXPECT_TRUE(services_.messageBoxes.empty());
}

// The stop button while the dictionaries load (held back by the dictionary mutex, which the test
// holds): the walk does not run, and no wait dialog stays.
TEST_F(PluginTest, AStopWhilePreparingSkipsTheWalk) {
    Show("<p>apple pie and apple pie</p>");
    AcceptSettings();
    // The test takes the dictionary mutex, so the plug-in's dictionary loading blocks until the
    // timer releases it.
    ASSERT_EQ(manager.Context().dictMutex.Wait(0), platform::WaitResult::Signaled);
    bool held = true;
    std::string status;
    QTimer poll;
    poll.setInterval(0);
    // The timer fires while RunPage runs. The stop is pressed once, and then the mutex is released
    // so loading can go on and see the stop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* wait = ShownWaitDialog();
        if (wait == nullptr || !held) {
            return;
        }
        // The dialog shows before the run says that it prepares: the stop waits for that.
        status = WaitStatus(*wait);
        // rfind with position 0 is a prefix test for the preparing status.
        if (status.rfind("Quorin词典初始化", 0) != 0) {
            return;
        }
        Press(*wait, IDCANCEL);
        // held stays true if the release fails, so the check after the run releases it once more.
        held = !manager.Context().dictMutex.Release();
    });
    poll.start();
    EXPECT_EQ(RunPage(211), S_OK);
    poll.stop();
    // If the timer never released the mutex, the test releases it here so it is not left held.
    if (held) {
        EXPECT_TRUE(manager.Context().dictMutex.Release());
    }
    EXPECT_EQ(status.rfind("Quorin词典初始化", 0), 0u) << status;
    EXPECT_EQ(Html(*document_), "<p>apple pie and apple pie</p>");
    EXPECT_EQ(ShownWaitDialog(), nullptr);
}

// The stop button during the walk: the walk ends at the next word, the remarks made stay.
TEST_F(PluginTest, AStopDuringTheWalkEndsItAtTheNextWord) {
    std::string page = "<p>";
    // 3000 repetitions make the walk long enough for the timer to fire during it.
    for (int i = 0; i < 3000; ++i) {
        page += "apple pie ";
    }
    Show(page + "</p>");
    AcceptSettings();
    bool stopped = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* wait = ShownWaitDialog();
        // The stop is pressed only once the status shows the annotating text, that is, during the
        // walk and not while preparing.
        if (wait != nullptr && !stopped && WaitStatus(*wait) == "正在标注网页，请等待...") {
            Press(*wait, IDCANCEL);
            stopped = true;
        }
    });
    poll.start();
    EXPECT_EQ(RunPage(211), S_OK);
    poll.stop();
    EXPECT_TRUE(stopped);
    const std::string html = Html(*document_);
    size_t remarks = 0;
    // Each search starts one past the last match's start, so every occurrence is counted once.
    for (size_t at = html.find("[n.apple]"); at != std::string::npos;
         at = html.find("[n.apple]", at + 1)) {
        ++remarks;
    }
    // Fewer than 3000 remarks shows the walk ended before the page's end.
    EXPECT_LT(remarks, 3000u);
    EXPECT_EQ(ShownWaitDialog(), nullptr);
}

TEST_F(PluginTest, RemarkSelectAnnotatesTheSelectionOnly) {
    Show("<p>apple pie and apple pie</p>", true);
    AcceptSettings();
    EXPECT_EQ(RunPage(212), S_OK);
    EXPECT_EQ(Html(*document_), expectedHtml_);
    // Only the selected "apple pie" is annotated, so only the first "apple" carries a remark.
    EXPECT_EQ(platform::Utf16ToUtf8(document_->bodyText()), "apple[n.apple] pie and apple pie");
}

TEST_F(PluginTest, CancelledSettingsLeaveThePageAndTheFiles) {
    Show("<p>apple pie</p>");
    const std::vector<fs::path> files = InstallationFiles();
    const std::string options = ReadFile(folder.Path() / "quorin.cfg");
    // The settings dialog is rejected, so the run must return S_FALSE and change neither the page
    // nor any installation file nor the options.
    services_.HandleDialog([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(RunPage(211), S_FALSE);
    EXPECT_EQ(Html(*document_), "<p>apple pie</p>");
    EXPECT_EQ(InstallationFiles(), files);
    EXPECT_EQ(ReadFile(folder.Path() / "quorin.cfg"), options);
}

TEST_F(PluginTest, WithoutTheMainProgramsFolderTheUserIsToldOnceAndNothingIsWritten) {
    Show("<p>apple pie</p>");
    const std::vector<fs::path> files = InstallationFiles();
    // An empty Path and a relative one each give exactly one error box, S_FALSE and no change to
    // the page or files.
    for (const char* path : {"", "relative/folder/"}) {
        SetPath(path);
        services_.messageBoxes.clear();
        // The error box is answered with OK so the run can end.
        services_.AnswerMessageBox(IDOK);
        AcceptSettings();
        EXPECT_EQ(RunPage(211), S_FALSE) << path;
        ASSERT_EQ(services_.messageBoxes.size(), 1u) << path;
        EXPECT_EQ(services_.messageBoxes[0].text, Cp("词典损坏，请重新安装!"));
        EXPECT_EQ(services_.messageBoxes[0].caption, Cp("错误"));
        EXPECT_EQ(services_.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(Html(*document_), "<p>apple pie</p>");
        EXPECT_EQ(InstallationFiles(), files);
    }
}

TEST_F(PluginTest, WithoutAPageTheCallEndsQuietly) {
    // With no active page, annotating returns S_OK with no message box, and saving (page 201)
    // opens no file dialog.
    provider_.page = nullptr;
    AcceptSettings();
    EXPECT_EQ(RunPage(211), S_OK);
    EXPECT_TRUE(services_.messageBoxes.empty());

    EXPECT_EQ(RunPage(201), S_OK);
    EXPECT_TRUE(services_.fileDialogs.empty());
}

TEST_F(PluginTest, SaveRemarkHtmlSavesTheActivePageAndTellsACancelledFileDialog) {
    Show("<!DOCTYPE html><html lang=\"en\"><head><title>a/b:c?</title></head><body><p>apple "
         "pie</p></body></html>");
    // The file dialog is cancelled first. The run returns S_FALSE, and the proposed name is the
    // title with "/", ":" and "?" removed, so "a/b:c?" gives "abc".
    services_.AnswerFile(std::nullopt);
    EXPECT_EQ(RunPage(201), S_FALSE);
    ASSERT_EQ(services_.fileDialogs.size(), 1u);
    EXPECT_EQ(services_.fileDialogs[0].initialName, CString("abc"));

    const fs::path target = folder.Path() / "saved" / "x.htm";
    fs::create_directories(target.parent_path());
    services_.AnswerFile(CString(target.string().c_str()));
    // A further dialog may or may not show during the save; this handler answers it if it does.
    services_.HandleDialogIfShown([](QDialog&) {});
    EXPECT_EQ(RunPage(201), S_OK);
    // The whole document, its doctype and html element first.
    const std::string saved = ReadFile(target);
    EXPECT_EQ(saved.rfind("<!DOCTYPE html><html lang=\"en\"><head>", 0), 0u) << saved;
    EXPECT_NE(saved.find("apple pie"), std::string::npos);
    EXPECT_TRUE(services_.messageBoxes.empty());
}

TEST_F(PluginTest, PagesOtherThanTheLibrarysRunNothing) {
    // Unknown page numbers are refused with E_INVALIDARG and run nothing.
    EXPECT_EQ(RunPage(999), E_INVALIDARG);
    EXPECT_EQ(RunPage(101), E_INVALIDARG); // a registry script, not a page
}

TEST_F(PluginTest, ObjectsWorkOnTheGuiThreadOnlyAndHoldTheLibrary) {
    auto canUnload = reinterpret_cast<com::DllCanUnloadNowFunction>(
        com::FindServerExport(kPlugin, "DllCanUnloadNow", {}));
    ASSERT_NE(canUnload, nullptr);
    // With no objects alive the library may be unloaded; a live object makes DllCanUnloadNow
    // answer S_FALSE until it is released.
    EXPECT_EQ(canUnload(), S_OK);
    IUnknown* object = nullptr;
    ASSERT_EQ(com::CreateObjectByProgId(registry_, plugin::kSaveHtmlProgId, kPlugin, IID_IUnknown,
                                        reinterpret_cast<void**>(&object), {}),
              S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);
    object->Release();
    EXPECT_EQ(canUnload(), S_OK);

    HRESULT offThread = S_OK;
    // The worker uses its own RegistryStore over the same registry file, and object creation there
    // must fail with RPC_E_WRONG_THREAD.
    std::thread worker([&] {
        platform::RegistryStore registry(registryPath_);
        IUnknown* created = nullptr;
        offThread = com::CreateObjectByProgId(registry, plugin::kSaveHtmlProgId, kPlugin,
                                              IID_IUnknown, reinterpret_cast<void**>(&created), {});
    });
    worker.join();
    EXPECT_EQ(offThread, RPC_E_WRONG_THREAD);
}

} // namespace
