#include "dictui/core/DictionaryImport.h"

#include "dictui/core/StoreMessages.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/UserDictFile.h"
#include "engine/support/TextFileIO.h"
#include "platform/base/CodePage.h"
#include "platform/base/Utf8Text.h"

namespace dictui {
namespace {

CString Number(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// The failure summary with its cause and the number of words stored before it.
CString FailureSummary(const CString& cause, int stored) {
    return Cp936Text("\r\n导入失败! \r\n") + cause + Cp936Text(" 已保存单词个数:") + Number(stored);
}

} // namespace

CUserDictFile* FindOrCreateUserDict(CDictManager& manager, const ImportRequest& request) {
    CUserDictFile* dict = manager.FindUserDict(request.dictName, CDictManager::kDirectionAny);
    if (dict != nullptr) {
        return dict;
    }
    constexpr std::int32_t kUserClass = 2;
    constexpr std::int32_t kValue = 2;
    return manager.CreateUserDict(request.dictName, kUserClass, request.type, request.major,
                                  request.minor, kValue, CString());
}

ImportResult RunDictionaryImport(const ImportRequest& request, ImportSink& sink,
                                 const CancelFlag& cancel) {
    ImportResult result;
    CTextFileIO source;
    if (!source.ReadFile(request.sourcePath).IsOk()) {
        result.outcome = ImportOutcome::SourceUnreadable;
        result.summary = FailureSummary(Cp936Text("无法读取源文件!"), 0);
        return result;
    }
    // Only a source that could be read finds or creates the dictionary. Its entries are then
    // parsed, encoded and stored one at a time, so the list is never held whole in memory.
    CUserDictFile* dict = sink.FindOrCreate(request);
    if (dict == nullptr) {
        result.outcome = ImportOutcome::CreationRefused;
        result.summary = Cp936Text("\r\n导入失败! \r\n保存文件失败！");
        return result;
    }
    result.dataPath = dict->GetDataPath();

    ScopedStoreLock lock(*dict);
    if (!lock.IsLocked()) {
        result.outcome = ImportOutcome::LockFailed;
    }
    CDictWordEntry word;
    VisitImportEntries(request.format, source.m_strText.view(), [&](CDictResultEntry& entry) {
        if (result.outcome != ImportOutcome::Imported) {
            return false;
        }
        if (cancel.load() != 0) {
            result.outcome = ImportOutcome::Cancelled;
            return false;
        }
        ++result.parsed;
        word.m_strWord = entry.m_strWord;
        word.m_strExplanation = CDictManager::EncodeExplanation(entry);
        bool existed = false;
        if (dict->AddWord(word, existed)) {
            ++result.stored;
        } else if (!existed) {
            result.outcome = ImportOutcome::WriteFailed;
        } else if (sink.ReplaceExisting(word)) {
            if (!dict->UpdateWord(word) || !dict->SetCompactFlag(1)) {
                result.outcome = ImportOutcome::WriteFailed;
            } else {
                ++result.stored;
            }
        }
        return result.outcome == ImportOutcome::Imported;
    });
    // Unlocking flushes the words to disk; a failed flush is a failed write.
    if (!lock.Release() && result.outcome == ImportOutcome::Imported) {
        result.outcome = ImportOutcome::WriteFailed;
    }

    switch (result.outcome) {
    case ImportOutcome::Imported:
        result.summary = Cp936Text("\r\n导入成功！\r\n词典名:") + request.dictName +
                         Cp936Text("\r\n文件路径:") + result.dataPath + Cp936Text("\r\n单词个数:") +
                         Number(result.parsed);
        break;
    case ImportOutcome::LockFailed:
        result.summary =
            FailureSummary(StoreFailureText(StoreFailure::Lock, request.dictName), result.stored);
        break;
    case ImportOutcome::WriteFailed:
        result.summary =
            FailureSummary(StoreFailureText(StoreFailure::Write, request.dictName), result.stored);
        break;
    default:
        break;
    }
    return result;
}

} // namespace dictui
