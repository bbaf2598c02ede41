/*
 * Sets up the dictionary manager's shared context and its paths. The constructor points the
 * context at the manager's options and attaches the shared segment, whose block and two mutexes
 * the context then carries. SetInstallFolder derives every folder and file path from one
 * installation folder. The destructor clears groups, dictionaries, histories and remark settings
 * and releases the owned stores before it releases the context's block, mutexes and segment.
 */
#include "engine/manager/DictManager.h"

#include "engine/config/DictGroup.h"
#include "engine/config/RemarkSetting.h"
#include "engine/dictionaries/ChineseOrder.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/UserDictFile.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordLexicon.h"
#include "platform/base/process/SharedSegment.h"
#include "platform/speech/SpeechVoice.h"

#include <string>

namespace {

// The folders and files of an installation, relative to the installation folder (the history
// list relative to the history folder).
constexpr const char* kDictFolder = "Dict/";
constexpr const char* kUserFolder = "User/";
constexpr const char* kHistoryFolder = "History/";
constexpr const char* kHistoryListFile = "history.inf";
constexpr const char* kGroupFile = "group.cfg";
constexpr const char* kRemarkFile = "remark.cfg";

} // namespace

CDictManager::CDictManager() {
    m_context.options = &m_options;
    AttachSharedBlock();
}

CDictManager::~CDictManager() {
    ClearGroups();
    ClearDictionaries();
    ClearHistories();
    ClearRemarkSettings();
    m_pPhraseFile.reset();
    m_pSortKeyDict.reset();
    m_pHistoryListFile.reset();
    m_pSpecialBaseWords.reset();
    m_pWordLexicon.reset();
    // The block comes from the segment, so the context drops it and both mutexes before the
    // segment itself goes.
    m_context.sharedBlock = nullptr;
    m_context.dictMutex = {};
    m_context.historyMutex = {};
    m_context.sharedSegment.reset();
}

void CDictManager::AttachSharedBlock() {
    platform::SystemFailure error;
    m_context.sharedSegment = platform::SharedSegment::Attach(error);
    // When attaching fails, the reason is kept in m_strAttachError and the context keeps no block
    // or mutexes; construction still completes.
    if (!m_context.sharedSegment) {
        m_strAttachError = error.message;
        return;
    }
    m_context.sharedBlock = m_context.sharedSegment->Block();
    m_context.dictMutex = m_context.sharedSegment->DictMutex();
    m_context.historyMutex = m_context.sharedSegment->HistoryMutex();
}

bool CDictManager::SetInstallFolder(const CString& folder, const CString& configFileName) {
    // An empty folder is refused, and every path stays as it was.
    if (folder.IsEmpty()) {
        return false;
    }
    m_strInstallFolder = folder;
    // A folder ending in either slash is kept as it is; any other gets "/" added, so "/opt/qn"
    // gives "/opt/qn/".
    const char last = folder.GetAt(folder.GetLength() - 1);
    if (last != '\\' && last != '/') {
        m_strInstallFolder += "/";
    }
    m_strDictFolder = m_strInstallFolder + kDictFolder;
    m_strUserFolder = m_strInstallFolder + kUserFolder;
    m_strHistoryFolder = m_strInstallFolder + kHistoryFolder;
    m_strHistoryListPath = m_strHistoryFolder + kHistoryListFile;
    m_strConfigPath = m_strInstallFolder + configFileName;
    m_strGroupPath = m_strInstallFolder + kGroupFile;
    m_strRemarkPath = m_strInstallFolder + kRemarkFile;
    // The files of this installation have not been read yet: nothing to merge against.
    m_configBase.Empty();
    m_groupBase.Empty();
    m_remarkBase.Empty();
    return true;
}
