// dictgen: builds the read-only dictionary files of an installation from UTF-8 text sources.
#include "platform/base/files/Path.h"
#include "platform/base/process/FileSizeSignal.h"
#include "tools/dictgen/Commands.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: dictgen dic SOURCE OUTPUT.dic [--sort-keys SCP.SDC] [--ipa IPA-CODES.TSV]\n"
    "       dictgen scp SOURCE OUTPUT     (the sort-key dictionary scp.sdc)\n"
    "       dictgen bwr SOURCE OUTPUT     (the irregular-form table bwr.sdc)\n"
    "       dictgen lex SOURCE OUTPUT [--ipa IPA-CODES.TSV]   (the lexicon lexicon.dat)\n"
    "       dictgen rgp SOURCE OUTPUT     (the phrase store rgp.sdc, and rgp.sdx beside it)\n"
    "       dictgen user FOLDER/ NAME     (an empty user dictionary NAME.udic and its index)\n"
    "Sources are UTF-8 text; docs/formats/dictionary.md describes them.\n";

// Exit code 2 marks a usage error, apart from 1 for a build that failed.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    platform::IgnoreFileSizeSignal();
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // Every command needs its name and two operands. For "user" these are the folder and the name,
    // passed in the source and output slots.
    if (args.size() < 3) {
        return Usage();
    }
    const std::string_view command = args[0];
    const CString source = platform::FromDiskPath(args[1]);
    const CString output = platform::FromDiskPath(args[2]);
    // Stays empty unless "--sort-keys" is given.
    CString sortKeys;
    // The IPA table defaults to a path fixed at build time, and "--ipa" replaces it.
    CString ipaTable = platform::FromDiskPath(QUORIN_IPA_TABLE);
    // Options come in pairs after the operands. An option without a value, any option for a
    // command other than "dic" or "lex", or "--sort-keys" with "lex" ends in usage. A repeated
    // option keeps its last value.
    for (size_t i = 3; i < args.size(); i += 2) {
        if (i + 1 >= args.size() || (command != "dic" && command != "lex")) {
            return Usage();
        }
        if (args[i] == "--sort-keys" && command == "dic") {
            sortKeys = platform::FromDiskPath(args[i + 1]);
        } else if (args[i] == "--ipa") {
            ipaTable = platform::FromDiskPath(args[i + 1]);
        } else {
            return Usage();
        }
    }
    std::string error;
    bool built = false;
    if (command == "dic") {
        built = dictgen::BuildDictionaryFile(source, output, sortKeys, ipaTable, error);
    } else if (command == "scp") {
        built = dictgen::BuildSortKeyFile(source, output, error);
    } else if (command == "bwr") {
        built = dictgen::BuildIrregularFormFile(source, output, error);
    } else if (command == "lex") {
        built = dictgen::BuildLexiconFile(source, output, ipaTable, error);
    } else if (command == "rgp") {
        built = dictgen::BuildPhraseFile(source, output, error);
    } else if (command == "user") {
        built = dictgen::BuildEmptyUserDictionary(source, output, error);
    } else {
        return Usage();
    }
    // The builder's message goes to standard error after "dictgen: ", and the exit code is 1.
    if (!built) {
        std::fprintf(stderr, "dictgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
