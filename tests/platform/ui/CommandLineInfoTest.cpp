/*
 * Tests ParseCommandLine. A RecordingInfo logs each argument it is handed and then lets
 * CCommandLineInfo decide the shell command and the file name.
 */
#include "platform/ui/app/CommandLineInfo.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records what the parser hands over, as the look-up program's parser sees it.
class RecordingInfo : public CCommandLineInfo {
public:
    void ParseParam(const CString& param, bool isFlag, bool isLast) override {
        // A flag is logged without its leading - or /, and only the final argument is marked with
        // "!".
        seen.push_back((isFlag ? "flag:" : "param:") + param.str() + (isLast ? "!" : ""));
        // Calling the base still sets m_nShellCommand and m_strFileName while the test records the
        // arguments.
        CCommandLineInfo::ParseParam(param, isFlag, isLast);
    }
    std::vector<std::string> seen;
};

struct CommandLineCase {
    std::vector<std::string> arguments;
    CCommandLineInfo::ShellCommand command;
    std::string fileName;
    std::vector<std::string> seen;
};

TEST(CommandLineInfoTest, SplitsFlagsFromFileNames) {
    // With no arguments the command is FileNew. "/hide" is a flag but "/a.txt" is a file name, so
    // a leading slash alone does not make a flag. When two files are given, the first becomes the
    // file name.
    const std::vector<CommandLineCase> cases = {
        {{}, CCommandLineInfo::FileNew, "", {}},
        {{"/home/u/a.txt"}, CCommandLineInfo::FileOpen, "/home/u/a.txt", {"param:/home/u/a.txt!"}},
        {{"-hide"}, CCommandLineInfo::FileNew, "", {"flag:hide!"}},
        {{"/hide"}, CCommandLineInfo::FileNew, "", {"flag:hide!"}},
        {{"/a.txt"}, CCommandLineInfo::FileOpen, "/a.txt", {"param:/a.txt!"}},
        {{"http://example.org/x"},
         CCommandLineInfo::FileOpen,
         "http://example.org/x",
         {"param:http://example.org/x!"}},
        {{"-hide", "/tmp/b.rtf", "/tmp/c.rtf"},
         CCommandLineInfo::FileOpen,
         "/tmp/b.rtf",
         {"flag:hide", "param:/tmp/b.rtf", "param:/tmp/c.rtf!"}},
        // UTF-8 on the command line becomes code page 936 in memory.
        {{"/tmp/\xE6\xB1\x89.txt"},
         CCommandLineInfo::FileOpen,
         "/tmp/\xBA\xBA.txt",
         {"param:/tmp/\xBA\xBA.txt!"}},
    };
    for (const CommandLineCase& c : cases) {
        RecordingInfo info;
        ParseCommandLine(info, c.arguments);
        // The cases have no names, so the first argument labels a failure.
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(info.m_nShellCommand, c.command) << label;
        EXPECT_EQ(info.m_strFileName.str(), c.fileName) << label;
        EXPECT_EQ(info.seen, c.seen) << label;
    }
}

} // namespace
