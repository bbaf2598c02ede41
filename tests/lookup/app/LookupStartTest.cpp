// The start of the look-up program: the installation, the start-up report, the first run, and
// real second starts.
#include "engine/support/FontInstaller.h"
#include "engine/support/RegistryKey.h"
#include "platform/ui/app/SingleInstance.h"
#include "plugin/PluginSetup.h"
#include "tests/lookup/LookupFixture.h"
#include "tests/support/NoDisplayRun.h"

#include <filesystem>
#include <fstream>

#include <QFile>
#include <QProcess>

namespace lookup_test {
namespace {

// The seeded folder is set up as an installation: the browser plug-in beside the programs is
// registered for it, so that the main program's first start has nothing to repair.
TEST_F(LookupTest, AMissingInstallationIsSeededFromTheSampleWithThePlugInRegistered) {
    std::filesystem::remove_all(home_);
    const std::string library = folder_ / "bin/Pendrel.so";
    std::filesystem::create_directories(folder_ / "bin");
    std::filesystem::create_symlink(PLUGIN_LIBRARY, library);
    programsFolder_ = CString(folder_ / "bin/");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(std::filesystem::exists(home_ + "/tambel.cfg"));
    EXPECT_TRUE(std::filesystem::is_directory(home_ + "/Dict"));
    EXPECT_EQ(plugin::ReadPluginPath(), CString(home_ + "/"));
    platform::RegistryStore registry(platform::RegistryStore::DefaultPath());
    EXPECT_TRUE(plugin::IsPluginRegistered(registry, library));
    EXPECT_FALSE(plugin::PluginNeedsRegistration(library));
}

// A runtime folder that cannot be used stops the start; the message says why in Chinese.
TEST_F(LookupTest, AnUnusableRuntimeFolderStopsTheStartWithItsReason) {
    const std::string file = folder_ / "runtime";
    std::ofstream(file) << "not a folder";
    ::setenv("QUORIN_RUNTIME_DIR", file.c_str(), 1);
    services_.AnswerMessageBox(IDOK);
    EXPECT_FALSE(Start());
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_EQ(services_.messageBoxes[0].text,
              Cp936Text("无法启动: 无法使用文件夹 ") + CString(file) + Cp936Text("：这不是文件夹"));
}

TEST_F(LookupTest, ADamagedConfigurationIsReportedOnceByAVisibleStart) {
    std::filesystem::remove(ConfigPath());
    std::ofstream(ConfigPath()) << "<QUORIN></Stray>";
    services_.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Start());
    ASSERT_EQ(services_.messageBoxes.size(), 1u);
    EXPECT_NE(Utf8(services_.messageBoxes[0].text).find("tambel.cfg"), std::string::npos);
    EXPECT_EQ(Utf8(services_.messageBoxes[0].caption), "提示");
}

TEST_F(LookupTest, AHiddenStartWritesTheReportToTheTraceLog) {
    std::filesystem::remove(home_ + "/bwr.sdc");
    {
        // The trace log is on.
        CDictOptions options;
        CString a, b, c, d;
        ASSERT_TRUE(ReadConfigFile(CString(ConfigPath()), options, {&a, &b, &c, &d}, {}));
        options.TraceLog = 1;
        ASSERT_TRUE(WriteConfigFile(CString(ConfigPath()), options, {&a, &b, &c, &d}).IsOk());
    }
    ASSERT_TRUE(Start({"-hide"}));
    EXPECT_TRUE(services_.messageBoxes.empty());
    QFile log(QString::fromStdString(home_ + "/log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("bwr.sdc"));
}

// "DictVersion" before the start, whether the fonts folder can be made, and whether the font is
// installed. Each case runs in a process of its own: a font installed once stays known to the
// process.
struct FirstRunCase {
    std::optional<std::int32_t> version;
    bool fontsFolderBlocked;
    bool installed;
};

class FirstRunTest : public LookupTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRunTest, TheFirstRunInstallsThePhoneticFontAndMarksVersion2) {
    const FirstRunCase& c = GetParam();
    const std::string data = folder_ / "data";
    std::filesystem::create_directories(data);
    if (c.fontsFolderBlocked) {
        std::ofstream(data + "/fonts") << "not a folder";
    }
    CRegistryKey key;
    if (c.version) {
        ASSERT_TRUE(key.OpenKey("Software\\Harvo\\Tambel", true));
        ASSERT_TRUE(key.WriteBinaryDword("DictVersion", *c.version));
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(std::filesystem::exists(data + "/fonts/ReZuredoro.ttf"), c.installed);
    ASSERT_TRUE(key.OpenKey("Software\\Harvo\\Tambel", false));
    EXPECT_EQ(key.ReadDword("DictVersion", 0), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstRunTest,
                         ::testing::Values(FirstRunCase{std::nullopt, false, true},
                                           FirstRunCase{1, false, true},
                                           FirstRunCase{2, false, false},
                                           FirstRunCase{std::nullopt, true, false}));

// Real starts of the program beside a first one in this process.
class SecondStartTest : public LookupTest {
protected:
    // Runs the program with the arguments (and the environment's folders) while this process
    // answers; its exit code, or -1 when it did not end.
    int SecondStart(const QStringList& arguments, const QString& program = TAMBEL_PROGRAM) {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(program, arguments);
        if (!ProcessEventsUntil([&second] { return second.state() == QProcess::NotRunning; },
                                30000)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
    }
};

TEST_F(SecondStartTest, ASecondHiddenStartEndsWithoutTouchingTheFirst) {
    ASSERT_TRUE(Start({"-hide"}));
    EXPECT_EQ(SecondStart({"-hide"}), 0);
    EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(SecondStartTest, ASecondStartShowsRestoresAndRaisesTheFirst) {
    ASSERT_TRUE(Start({"-hide"}));
    EXPECT_EQ(SecondStart({}), 0);
    EXPECT_TRUE(Dialog().isVisible());
    tray_->available = false;
    Dialog().showMinimized();
    EXPECT_EQ(SecondStart({"word"}), 0);
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_FALSE(Dialog().isMinimized());
}

// The main program's look-up command is such a start.
TEST_F(SecondStartTest, ASecondStartShowsAFirstThatStartedHiddenWithoutATray) {
    tray_->available = false;
    ASSERT_TRUE(Start({"-hide"}));
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(SecondStart({}), 0);
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_FALSE(Dialog().isMinimized());
}

TEST_F(SecondStartTest, AStartThroughALinkOfAnotherNameIsTheSameProgram) {
    ASSERT_TRUE(Start({"-hide"}));
    const std::string link = folder_ / "TAMBEL";
    std::filesystem::create_symlink(TAMBEL_PROGRAM, link);
    EXPECT_EQ(SecondStart({}, QString::fromStdString(link)), 0);
    EXPECT_TRUE(Dialog().isVisible());
}

TEST_F(SecondStartTest, AStartWhileTheFirstIsLoadingRaisesItOnceItsWindowExists) {
    SingleInstance first(QStringLiteral("tambel"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Start::First);
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(TAMBEL_PROGRAM, {});
    // The request waits while the first has no window yet.
    EXPECT_FALSE(second.waitForFinished(1000) && second.state() == QProcess::NotRunning);
    QWidget window;
    first.SetWindow(&window);
    ASSERT_TRUE(
        ProcessEventsUntil([&second] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(window.isVisible());
}

TEST(NoDisplayTest, TheProgramSaysSoAndEndsWithAFailure) {
    const NoDisplayRun run = RunWithoutDisplay(QStringLiteral(TAMBEL_PROGRAM));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains("tambel: no display"));
}

} // namespace
} // namespace lookup_test
