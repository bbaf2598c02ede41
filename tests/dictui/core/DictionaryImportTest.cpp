/*
 * Tests the dictionary import run against a test installation: decoding the source, finding or
 * creating the target user dictionary through a sink, asking about existing words, locking,
 * flushing, cancelling, and the summary text of each outcome. TestSink passes creation on to
 * FindOrCreateUserDict, counts those calls so a test can see that an early refusal never reached
 * it, and answers overwrite questions from a queue, running a hook at the moment of each question.
 * The fixture writes the source file and reads or adds words directly, each time under a scoped
 * lock that is released before the import runs.
 */
#include "dictui/core/DictionaryImport.h"

#include "engine/stores/UserDictFile.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "tests/dictui/DictuiInstallation.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProcessHelpers.h"

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dictui::ImportOutcome;
using dictui::ImportRequest;
using dictui::RunDictionaryImport;
using testing_support::Channel;
using testing_support::ChildProcess;

// Finds or creates through the manager, and answers the overwrite questions from a list.
class TestSink : public dictui::ImportSink {
public:
    explicit TestSink(CDictManager& manager) : manager_(manager) {}

    // Counted so that tests can show a run stopped before any dictionary was looked up or created.
    CUserDictFile* FindOrCreate(const ImportRequest& request) override {
        ++findCalls;
        return dictui::FindOrCreateUserDict(manager_, request);
    }
    // Records the word asked about and runs the hook before answering, so the hook sees the state
    // at question time; then it takes the next queued answer, and an empty queue answers no.
    bool ReplaceExisting(const CDictWordEntry& entry) override {
        asked.push_back(entry.m_strWord);
        if (onQuestion) {
            onQuestion();
        }
        const bool answer = !answers.empty() && answers.front();
        if (!answers.empty()) {
            answers.erase(answers.begin());
        }
        return answer;
    }

    int findCalls = 0;
    std::vector<bool> answers;
    std::vector<CString> asked;
    std::function<void()> onQuestion;

private:
    CDictManager& manager_;
};

class DictionaryImportTest : public DictuiInstallation {
protected:
    // Writes the text to source.txt in the installation folder and builds a request for it;
    // format, type and version keep the request's defaults unless the test sets them.
    ImportRequest Request(const char* name, const std::string& text) {
        const CString path(folder.Prefix() + "source.txt");
        EXPECT_TRUE(platform::WriteWholeFile(path, text).IsOk());
        ImportRequest request;
        request.sourcePath = path;
        request.dictName = name;
        return request;
    }

    // Every live entry of the user dictionary as "word=explanation;".
    std::string Entries(const char* name) {
        // Locks only around the enumeration, so the dictionary is free again before or after an
        // import.
        CUserDictFile* dict = manager.FindUserDict(name, CDictManager::kDirectionAny);
        EXPECT_NE(dict, nullptr);
        std::vector<CDictWordEntry> entries;
        {
            ScopedStoreLock lock(*dict);
            EXPECT_TRUE(dict->EnumerateEntries(entries));
        }
        std::string shown;
        for (const CDictWordEntry& entry : entries) {
            shown += entry.m_strWord.str() + "=" + entry.m_strExplanation.str() + ";";
        }
        return shown;
    }

    // Adds a word directly under a scoped lock, giving the import a word that already exists.
    void Store(const char* name, const char* word, const char* explanation) {
        CUserDictFile* dict = manager.FindUserDict(name, CDictManager::kDirectionAny);
        ASSERT_NE(dict, nullptr);
        ScopedStoreLock lock(*dict);
        bool existed = false;
        CDictWordEntry entry;
        entry.m_strWord = word;
        entry.m_strExplanation = explanation;
        ASSERT_TRUE(dict->AddWord(entry, existed));
    }

    // Read by the import between entries: 0 lets it run to the end, and a test sets 1 to stop it.
    CancelFlag cancel{0};
};

TEST_F(DictionaryImportTest, IntoAnExistingUserDictionaryKeepsItsType) {
    TestSink sink(manager);
    ImportRequest request = Request("UB", "#a|x\n#b|y\n");
    // Type 0 is requested, but UB already exists and still reports type 2 after reloading, so an
    // existing dictionary keeps its type.
    request.type = 0;
    const auto result = RunDictionaryImport(request, sink, cancel);
    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(Entries("UB"), "a=x;b=y;");
    manager.ReloadDicts();
    EXPECT_EQ(manager.FindUserDict("UB", CDictManager::kDirectionAny)->GetType(), 2);
    // The summary names the dictionary, its file path, the word count and the encoding the source
    // was read in.
    EXPECT_EQ(result.summary, Cp936Text("\r\n导入成功！\r\n词典名:UB\r\n文件路径:") +
                                  CString(folder.Prefix() + "User/UB.udic") +
                                  Cp936Text("\r\n单词个数:2\r\n源文件编码:GBK"));
}

TEST_F(DictionaryImportTest, TheSourceIsReadInItsEncodingOrRefused) {
    const struct {
        const char* name;
        std::string bytes;
        const char* encoding; // nullptr: refused
        const char* text;     // as UTF-8
    } cases[] = {
        {"GBK", "#a|\xC6\xBB\xB9\xFB", "GBK", "#a|苹果"},
        {"ASCII", "#a|fruit", "GBK", "#a|fruit"},
        {"UTF-8", "#a|\xE8\x8B\xB9\xE6\x9E\x9C", "UTF-8", "#a|苹果"},
        {"UTF-8 with mark", "\xEF\xBB\xBF#a|\xE8\x8B\xB9\xE6\x9E\x9C", "UTF-8", "#a|苹果"},
        {"UTF-16 LE with mark", std::string("\xFF\xFE#\0a\0|\0\xF9\x82\x9C\x67", 12), "UTF-16",
         "#a|苹果"},
        {"UTF-16 BE with mark", std::string("\xFE\xFF\0#\0a\0|\x82\xF9\x67\x9C", 12), "UTF-16",
         "#a|苹果"},
        {"neither", "#a|\xFF\xFE\xFF", nullptr, ""},
    };
    // Each byte string is decoded into code page 936 text along with an encoding name; plain ASCII
    // is reported as GBK, and the last case is refused with no encoding.
    for (const auto& c : cases) {
        CString text;
        CString encoding;
        const bool decoded = dictui::DecodeImportSource(c.bytes, text, encoding);
        ASSERT_EQ(decoded, c.encoding != nullptr) << c.name;
        if (decoded) {
            EXPECT_EQ(encoding.str(), c.encoding) << c.name;
            EXPECT_EQ(platform::Cp936ToUtf8(text.view()), c.text) << c.name;
        }
    }
    TestSink sink(manager);
    // A source that decodes in no accepted encoding stops the run before the sink is asked for a
    // dictionary.
    const auto refused = RunDictionaryImport(Request("Fresh", "#a|\xFF\xFE\xFF"), sink, cancel);
    EXPECT_EQ(refused.outcome, ImportOutcome::SourceNotText);
    EXPECT_EQ(sink.findCalls, 0);
}

// "naïveté" cannot be stored in code page 936: it is reported, never stored as "na?veté"; "café"
// and "résumé" can, and a lacking character of an explanation is stored as '?'.
TEST_F(DictionaryImportTest, AHeadwordTheCodePageCannotHoldIsReportedNotStoredAltered) {
    TestSink sink(manager);
    const auto result = RunDictionaryImport(
        Request("UA", "#café|咖啡馆\n#naïveté|天真\n#résumé|简历 ɪ\n#Zoë|人名\n"), sink, cancel);
    // Four entries are parsed but two are stored; each headword that cannot be held is listed with
    // its character as <U+...>, in source order.
    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    EXPECT_EQ(result.parsed, 4);
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(platform::Cp936ToUtf8(Entries("UA")), "café=咖啡馆;résumé=简历 ?;");
    ASSERT_EQ(result.unstored.size(), 2U);
    EXPECT_EQ(platform::Cp936ToUtf8(result.unstored[0].view()), "na<U+00EF>veté");
    const std::string summary = platform::Cp936ToUtf8(result.summary.view());
    EXPECT_NE(summary.find("\r\n单词个数:2\r\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("未导入的单词(代码页936无法保存其中的字符):2\r\nna<U+00EF>veté\r\n"
                           "Zo<U+00EB>"),
              std::string::npos)
        << summary;
}

TEST_F(DictionaryImportTest, ANewDictionaryTakesTheRequestedTypeAndVersion) {
    TestSink sink(manager);
    // One word-book entry into a dictionary that does not exist yet, so the requested type and
    // version are written when it is created.
    ImportRequest request = Request("New", "+a\\x&1\n");
    request.format = dictui::ImportFormat::WordBook;
    request.type = 3;
    request.major = 2;
    request.minor = 5;
    ASSERT_EQ(RunDictionaryImport(request, sink, cancel).outcome, ImportOutcome::Imported);
    manager.ReloadDicts();
    const CUserDictFile* dict = manager.FindUserDict("New", CDictManager::kDirectionAny);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->GetType(), 3);
    EXPECT_EQ(dict->GetMajorVersion(), 2);
    EXPECT_EQ(dict->GetMinorVersion(), 5);
}

TEST_F(DictionaryImportTest, UnderASystemDictionarysNameCreationIsRefused) {
    TestSink sink(manager);
    const auto result = RunDictionaryImport(Request("N1", "#a|x"), sink, cancel);
    EXPECT_EQ(result.outcome, ImportOutcome::CreationRefused);
    // Creation is refused under this name, the summary says saving failed, and no file is left
    // behind.
    EXPECT_EQ(result.summary, Cp936Text("\r\n导入失败! \r\n保存文件失败！"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "User" / "N1.udic"));
}

TEST_F(DictionaryImportTest, AVanishedSourceCreatesNothing) {
    TestSink sink(manager);
    ImportRequest request = Request("Fresh", "#a|x");
    // Removing the source after the request is built makes it unreadable, so the run fails before
    // the sink is asked and no dictionary appears.
    std::filesystem::remove(folder.Path() / "source.txt");
    const auto result = RunDictionaryImport(request, sink, cancel);
    EXPECT_EQ(result.outcome, ImportOutcome::SourceUnreadable);
    EXPECT_EQ(result.summary, Cp936Text("\r\n导入失败! \r\n无法读取源文件! 已保存单词个数:0"));
    EXPECT_EQ(sink.findCalls, 0);
    EXPECT_EQ(manager.FindUserDict("Fresh", CDictManager::kDirectionAny), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "User" / "Fresh.udic"));
}

TEST_F(DictionaryImportTest, ALockHeldByAnotherProcessStoresNothing) {
    // A child process on the same installation locks UA, sends 1, and holds the lock until it
    // receives 2; the import runs between the two messages and has to fail to lock.
    ChildProcess helper([this](const Channel& channel) {
        CDictManager other;
        other.SetInstallFolder(CString(folder.Prefix()), "quorin.cfg");
        other.ReloadDicts();
        CUserDictFile* dict = other.FindUserDict("UA", CDictManager::kDirectionAny);
        if (dict == nullptr || !dict->Lock() || !channel.Send(1) || !channel.Expect(2)) {
            return 1;
        }
        // Released only after the parent has run its import and sent 2.
        dict->UnlockAfterReading();
        return 0;
    });
    ASSERT_TRUE(helper.channel().Expect(1));
    TestSink sink(manager);
    const auto result = RunDictionaryImport(Request("UA", "#a|x#b|y"), sink, cancel);
    ASSERT_TRUE(helper.channel().Send(2));
    EXPECT_EQ(helper.Wait(), 0);
    EXPECT_EQ(result.outcome, ImportOutcome::LockFailed);
    EXPECT_EQ(result.summary,
              Cp936Text("\r\n导入失败! \r\n词典 UA 正被其他程序使用,请稍后再试! 已保存单词个数:0"));
    // No entries at all shows that nothing was stored while the lock was held elsewhere.
    EXPECT_EQ(Entries("UA"), "");
}

TEST_F(DictionaryImportTest, ExistingWordsAreReplacedOnlyOnYes) {
    Store("UA", "a", "old a");
    Store("UA", "b", "old b");
    TestSink sink(manager);
    // Yes for a, no for b; c is new and is never asked about.
    sink.answers = {true, false};
    // Entries follow each other without line breaks, each starting at #.
    const auto result = RunDictionaryImport(Request("UA", "#a|new a#b|new b#c|z"), sink, cancel);
    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    EXPECT_EQ(sink.asked, (std::vector<CString>{"a", "b"}));
    EXPECT_EQ(Entries("UA"), "a=new a;b=old b;c=z;");
    CUserDictFile* dict = manager.FindUserDict("UA", CDictManager::kDirectionAny);
    ScopedStoreLock lock(*dict);
    // Replacing a existing word leaves the store needing compaction.
    EXPECT_EQ(dict->NeedsCompact(), 1);
}

TEST_F(DictionaryImportTest, TheOverwriteQuestionIsAskedWithTheLockFreeAndTheWordsBeforeFlushed) {
    Store("UA", "b", "old b");
    TestSink sink(manager);
    sink.answers = {true};
    bool lockFree = false;
    // Another thread takes the lock at once, finds the word before the question stored, and
    // deletes the word asked about: the answer then adds it anew.
    sink.onQuestion = [&] {
        // The hook runs inside the question and waits for the task, so the task's Lock(0) can only
        // succeed if the import has given the lock up by then.
        lockFree =
            std::async(std::launch::async, [&] {
                CUserDictFile other(&manager.Context());
                CDictWordEntry found;
                const bool locked = other.Open(manager.UserFolder() + "UA.udic") && other.Lock(0);
                // Finding a shows that the word before the question was already flushed; deleting
                // b makes the yes answer add b anew rather than replace it.
                const bool deleted = locked && other.ReadEntry("a", found) && other.DeleteWord("b");
                return other.Unlock() && deleted;
            }).get();
    };
    const auto result = RunDictionaryImport(Request("UA", "#a|x#b|new b#c|z"), sink, cancel);
    EXPECT_TRUE(lockFree);
    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    // All three words count as stored, b included, although it was added rather than replaced.
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(Entries("UA"), "a=x;b=new b;c=z;");
}

TEST_F(DictionaryImportTest, AFlushThatFailsIsAFailedWriteWithItsReason) {
    Store("UA", "b", "old b");
    const std::string before = Entries("UA");
    TestSink sink(manager);
    // The words before the question are flushed there and fail: nothing is stored.
    dictui::ImportResult result;
    {
        // The limit is the file's present size, so the flush before the first question fails: no
        // question is asked, nothing is stored and the entries match the snapshot.
        FileSizeLimit limit(std::filesystem::file_size(folder.Path() / "User/UA.udic"));
        result = RunDictionaryImport(Request("UA", "#a|x#b|new b#c|z"), sink, cancel);
    }
    EXPECT_EQ(result.outcome, ImportOutcome::WriteFailed);
    EXPECT_EQ(result.stored, 0);
    EXPECT_TRUE(sink.asked.empty());
    EXPECT_EQ(result.summary,
              Cp936Text("\r\n导入失败! \r\n写入词典 UA 失败：文件超出允许的大小 (File too large) "
                        "已保存单词个数:0"));
    EXPECT_EQ(Entries("UA"), before);
}

TEST_F(DictionaryImportTest, CancelStopsBetweenEntriesAndGivesTheLockBack) {
    Store("UA", "w3", "stored before");
    TestSink sink(manager);
    // The first question, about w3, sets cancel; the yes answer still applies to w3, then the run
    // stops before w4.
    sink.onQuestion = [this] { cancel = 1; };
    sink.answers = {true};
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += "#w" + std::to_string(i) + "|x";
    }
    const auto result = RunDictionaryImport(Request("UA", text), sink, cancel);
    EXPECT_EQ(result.outcome, ImportOutcome::Cancelled);
    EXPECT_EQ(result.stored, 4); // w0 to w2, and w3 replaced as answered
    EXPECT_EQ(Entries("UA"), "w0=x;w1=x;w2=x;w3=x;");

    // A separate process can take the lock afterwards, which shows the cancelled run gave it back.
    ChildProcess helper([this](const Channel&) {
        CDictManager other;
        other.SetInstallFolder(CString(folder.Prefix()), "quorin.cfg");
        other.ReloadDicts();
        CUserDictFile* dict = other.FindUserDict("UA", CDictManager::kDirectionAny);
        if (dict == nullptr || !dict->Lock()) {
            return 1;
        }
        dict->UnlockAfterReading();
        return 0;
    });
    EXPECT_EQ(helper.Wait(), 0);
}

// What a user dictionary exports, imported into another one, gives the same entries.
TEST_F(DictionaryImportTest, ExportedTextImportsBackToTheSameEntries) {
    const struct {
        const char* word;
        const char* explanation;
        const char* phonetic;
    } kEntries[] = {
        {"apple", "n. 苹果", "'App(l"},
        {"run", "v. 跑\r\nn. 跑步", "rQn"},
        {"plain", "no phonetic", ""},
    };
    // Entries are stored with explanations encoded together with their phonetic, so the export
    // carries all three fields.
    CUserDictFile* source = manager.FindUserDict("UA", CDictManager::kDirectionAny);
    {
        ScopedStoreLock lock(*source);
        for (const auto& each : kEntries) {
            CDictResultEntry entry;
            entry.m_strWord = Cp936Text(each.word);
            entry.m_strExplanation = Cp936Text(each.explanation);
            entry.m_strPhonetic = each.phonetic;
            CDictWordEntry stored;
            stored.m_strWord = entry.m_strWord;
            stored.m_strExplanation = CDictManager::EncodeExplanation(entry);
            bool existed = false;
            ASSERT_TRUE(source->AddWord(stored, existed));
        }
    }
    const std::string expected = Entries("UA");
    // Export mode 1 is imported with the own format and mode 2 with the word-book format, each
    // into a new dictionary compared with the source's entries.
    for (const int mode : {1, 2}) {
        CString text;
        {
            ScopedStoreLock lock(*source);
            ASSERT_TRUE(source->ExportText(mode, text));
        }
        const std::string name = "Back" + std::to_string(mode);
        TestSink sink(manager);
        ImportRequest request = Request(name.c_str(), text.str());
        request.format = mode == 1 ? dictui::ImportFormat::Own : dictui::ImportFormat::WordBook;
        ASSERT_EQ(RunDictionaryImport(request, sink, cancel).outcome, ImportOutcome::Imported);
        EXPECT_EQ(Entries(name.c_str()), expected) << "mode " << mode;
    }
}

} // namespace
