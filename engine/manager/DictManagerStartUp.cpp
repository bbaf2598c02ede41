// The dictionary manager's start-up and its dictionary lists: loading an installation, scanning
// the dictionary folders, finding, creating and deleting dictionaries by name.

#include "engine/config/XML.h"
#include "engine/dictionaries/DictCodec.h"
#include "engine/dictionaries/DictFile.h"
#include "engine/dictionaries/DictWordEntry.h"
#include "engine/manager/DictManager.h"
#include "engine/stores/HistoryListFile.h"
#include "engine/stores/HistoryRegist.h"
#include "engine/stores/PhraseFile.h"
#include "engine/stores/UserDictFile.h"
#include "engine/support/AppLog.h"
#include "engine/support/DiskObject.h"
#include "engine/words/SpecialBaseWordTable.h"
#include "engine/words/WordEntry.h"
#include "engine/words/WordLexicon.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/FolderListing.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// How long a scan waits for the dictionary mutex.
constexpr std::uint32_t kScanMutexWaitMs = 10000;
// Written to the trace log when a scan goes on without the dictionary mutex.
constexpr const char* kScanLockFailed = "Load dict regist fail!";
// File masks of the two kinds of dictionary (extensions match without regard to case).
constexpr const char* kSystemDictMask = "*.dic";
constexpr const char* kUserDictMask = "*.udic";
// The phrase store and the sort-key dictionary in the installation folder.
constexpr const char* kPhraseFile = "rgp.sdc";
constexpr const char* kSortKeyFile = "scp.sdc";
// Said in the start-up report when the installation folder cannot be had (UTF-8).
constexpr const char* kNoFolder = "没有安装文件夹";
// What was done about a store whose index was made anew from its data file (UTF-8).
constexpr const char* kIndexRebuilt = "已从数据文件重建索引, 词条已修复";

// A data file that failed to load: why it cannot be read, or that it is damaged.
StartUpProblem UnloadedFile(const CString& path) {
    platform::RandomAccessFile file;
    const platform::IoStatus opened = file.Open(path, platform::RandomAccessFile::Mode::Read);
    const platform::IoStatus why =
        opened.IsOk() ? platform::IoStatus::Failure(platform::IoError::Damaged, "load", path)
                      : opened;
    return {path, platform::FailureReasonText(why), {}};
}

// Why a store that changes cannot open path for writing, or Ok when it can. A file that the store
// makes when it is missing fails for its folder's reason when the folder takes no new file (a
// read-only installation).
platform::IoStatus WhyNotWritable(const CString& path, bool madeWhenMissing) {
    platform::RandomAccessFile file;
    const platform::IoStatus opened = file.Open(path, platform::RandomAccessFile::Mode::ReadWrite);
    if (!madeWhenMissing || opened.Error() != platform::IoError::System ||
        opened.SystemCode() != ENOENT) {
        return opened;
    }
    const std::string folder =
        std::filesystem::path(platform::ToDiskPath(path)).parent_path().string();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return platform::IoStatus::FromSystem(errno, "create", path);
    }
    return opened;
}

// A store that changes and failed to open: the first of its files that cannot be opened for
// writing, with the reason, else the reported file as a data file that failed to load.
StartUpProblem UnloadedStore(const CString& reported, const CString& dataPath,
                             bool dataMadeWhenMissing, const CString& indexPath) {
    const std::pair<CString, bool> files[] = {{dataPath, dataMadeWhenMissing}, {indexPath, true}};
    for (const auto& [path, madeWhenMissing] : files) {
        const platform::IoStatus why = WhyNotWritable(path, madeWhenMissing);
        if (!why.IsOk()) {
            return {path, platform::FailureReasonText(why), {}};
        }
    }
    return UnloadedFile(reported);
}

// A warning sink that adds the reader's warnings about path to report.
XmlWarningSink WarningsOf(const CString& path, std::vector<StartUpProblem>& report) {
    return [path, &report](const CString& message) { report.push_back({path, message, {}}); };
}

// Whether a dictionary of type passes the direction filter; unknownPasses lets a dictionary whose
// type is not known yet (-1) through whatever the direction.
bool PassesDirection(std::int32_t type, std::int32_t direction, bool unknownPasses) {
    if (type == -1 && unknownPasses) {
        return true;
    }
    switch (direction) {
    case CDictManager::kDirectionEnglish:
        return type == DictCodec::kEnglishFilter || type == DictCodec::kEnglishChinese ||
               type == DictCodec::kBothDirections;
    case CDictManager::kDirectionChinese:
        return type == DictCodec::kChineseEnglish || type == DictCodec::kBothDirections;
    default:
        return true;
    }
}

// The first dictionary of list named name (exactly), if it passes the filter.
template <class Dict>
Dict* FindByName(const std::vector<std::unique_ptr<Dict>>& list, const CString& name,
                 std::int32_t direction, bool unknownPasses) {
    for (const std::unique_ptr<Dict>& dict : list) {
        if (dict->GetName() == name) {
            return PassesDirection(dict->GetType(), direction, unknownPasses) ? dict.get()
                                                                              : nullptr;
        }
    }
    return nullptr;
}

template <class Dict>
bool HasNameIgnoringCase(const std::vector<std::unique_ptr<Dict>>& list, const CString& name) {
    return std::any_of(list.begin(), list.end(), [&](const std::unique_ptr<Dict>& dict) {
        return dict->GetName().CompareNoCase(name) == 0;
    });
}

// The matches of mask among the files of folder, sorted by name; none when it cannot be read.
std::vector<CString> ListDictionaryFiles(const CString& folder, const char* mask) {
    platform::FolderListingOptions options;
    options.masks = mask;
    std::vector<platform::FolderEntry> entries;
    static_cast<void>(platform::ListFolder(folder, options, entries).IsOk());
    std::vector<CString> paths;
    paths.reserve(entries.size());
    for (platform::FolderEntry& entry : entries) {
        paths.push_back(std::move(entry.path));
    }
    return paths;
}

// Holds the dictionary mutex for a scan when it can be had; logs when it cannot.
class ScanLock {
public:
    ScanLock(const platform::NamedMutex& mutex, CAppLog* log) : mutex_(mutex) {
        const platform::WaitResult waited = mutex_.Wait(kScanMutexWaitMs);
        held_ =
            waited == platform::WaitResult::Signaled || waited == platform::WaitResult::Abandoned;
        if (!held_ && log != nullptr) {
            log->Write(kScanLockFailed);
        }
    }
    ~ScanLock() {
        if (held_) {
            mutex_.Release();
        }
    }
    ScanLock(const ScanLock&) = delete;
    ScanLock& operator=(const ScanLock&) = delete;

private:
    const platform::NamedMutex& mutex_;
    bool held_ = false;
};

// Removes a dictionary's file; a file that is gone already counts as removed.
bool RemoveDictionaryFile(const CString& path) {
    CDiskObject disk;
    if (disk.RemoveFile(path)) {
        return true;
    }
    std::error_code error;
    return !std::filesystem::exists(platform::ToDiskPath(path), error) && !error;
}

// Removes the first system dictionary of list that matches: its file, then the object. False,
// changing nothing, when none matches or the file cannot be removed. The caller holds the list
// lock exclusively.
template <class Matches>
bool DeleteSystemDict(std::vector<std::unique_ptr<CDictFile>>& list, Matches matches) {
    auto found =
        std::find_if(list.begin(), list.end(),
                     [&](const std::unique_ptr<CDictFile>& dict) { return matches(*dict); });
    if (found == list.end()) {
        return false;
    }
    if (!RemoveDictionaryFile((*found)->GetPath())) {
        return false;
    }
    list.erase(found); // the destructor closes the file
    return true;
}

// Removes the first user dictionary of list that matches: its data file, then the object and
// its index. False when none matches or a file cannot be removed; the dictionary stays listed
// only while its data file, which the scans look for, is still there. The caller holds the list
// lock exclusively.
template <class Matches>
bool DeleteUserDict(std::vector<std::unique_ptr<CUserDictFile>>& list, Matches matches) {
    auto found =
        std::find_if(list.begin(), list.end(),
                     [&](const std::unique_ptr<CUserDictFile>& dict) { return matches(*dict); });
    if (found == list.end() || !RemoveDictionaryFile((*found)->GetDataPath())) {
        return false;
    }
    const CString indexPath = (*found)->GetIndexPath();
    list.erase(found); // the destructor closes both files
    return RemoveDictionaryFile(indexPath);
}

} // namespace

bool CDictManager::LoadEnvironment(const CString& folder, const CString& configFileName,
                                   CAppLog* log) {
    return LoadEnvironment(folder, configFileName, 0, log);
}

bool CDictManager::LoadEnvironment(const CString& folder, const CString& configFileName,
                                   unsigned char flag, CAppLog* log) {
    m_bEnvironmentFlag = flag;
    m_pLog = log;
    m_startUpReport.clear();
    // The stores that the analysis, the annotation, the capture and the statistics use without
    // asking: empty and closed until they load.
    m_pSpecialBaseWords = std::make_unique<CSpecialBaseWordTable>();
    m_pWordLexicon = std::make_unique<CWordLexicon>();
    m_pPhraseFile = std::make_unique<CPhraseFile>(&m_context);
    m_pHistoryListFile = std::make_unique<CHistoryListFile>(&m_context);
    // Without a folder every path would hang off the file system's root.
    if (!SetInstallFolder(folder, configFileName)) {
        ReportStartUpProblem(CString(), Cp936Text(kNoFolder));
        return true;
    }
    // Saves that were killed left their temporary files beside the installation's files.
    static_cast<void>(platform::RemoveStaleTemporaryFiles(m_strInstallFolder));
    LoadConfig(WarningsOf(m_strConfigPath, m_startUpReport));
    LoadDicts(m_dictFiles, m_userDicts, &m_startUpReport);
    LoadGroups(WarningsOf(m_strGroupPath, m_startUpReport), &m_startUpReport);
    LoadRemarkSettings(WarningsOf(m_strRemarkPath, m_startUpReport), &m_startUpReport);
    m_pSpecialBaseWords->SetFolder(folder);
    if (!m_pSpecialBaseWords->Load()) {
        ReportUnloadedFile(m_pSpecialBaseWords->GetPath());
    }
    // Read at the first look-up: a start looks nothing up.
    m_pWordLexicon->SetFolder(folder);
    LoadVoices();
    if (!OpenHistoryList()) {
        m_startUpReport.push_back(UnloadedStore(m_pHistoryListFile->GetDataPath(),
                                                m_pHistoryListFile->GetDataPath(), true,
                                                m_pHistoryListFile->GetIndexPath()));
    } else {
        ReportRebuiltIndex(*m_pHistoryListFile, m_pHistoryListFile->GetIndexPath());
    }
    const CString phrasePath = m_strInstallFolder + kPhraseFile;
    if (!m_pPhraseFile->Open(phrasePath)) {
        ReportUnloadedFile(phrasePath);
    } else if (!m_pPhraseFile->Unlock()) {
        ReportUnloadedFile(m_pPhraseFile->GetIndexPath());
    }
    const CString sortKeyPath = m_strInstallFolder + kSortKeyFile;
    if (!LoadSortKeyDict(sortKeyPath)) {
        ReportUnloadedFile(sortKeyPath);
    }
    // Once the Chinese order is known, which the check of a Chinese-keyed index uses.
    DropDamagedUserDicts();
    return true;
}

void CDictManager::DropDamagedUserDicts() {
    std::vector<std::unique_ptr<CUserDictFile>> damaged;
    {
        std::unique_lock<std::shared_mutex> lock(m_dictListsLock);
        std::erase_if(m_userDicts, [&](std::unique_ptr<CUserDictFile>& dict) {
            // Opening the files checks the index; a lock not had says nothing about them. The
            // files close again: a dictionary opens when it is first used.
            const bool opened = dict->Lock();
            const bool held = dict->IsLockedByCallingThread();
            dict->UnlockAfterReading(true);
            if (opened) {
                ReportRebuiltIndex(*dict, dict->GetIndexPath());
            }
            if (opened || !held) {
                return false;
            }
            damaged.push_back(std::move(dict));
            return true;
        });
    }
    for (const std::unique_ptr<CUserDictFile>& dict : damaged) {
        m_startUpReport.push_back(
            UnloadedStore(dict->GetIndexPath(), dict->GetDataPath(), false, dict->GetIndexPath()));
    }
}

void CDictManager::PreparePhraseKeys() {
    if (m_pPhraseFile) {
        static_cast<void>(m_pPhraseFile->Keys());
    }
}

void CDictManager::PrepareWordForms() {
    if (m_pWordLexicon) {
        // The lexicon reads its file at the first question asked of it.
        static_cast<void>(m_pWordLexicon->IsEmpty());
    }
}

void CDictManager::ReportStartUpProblem(const CString& path, const CString& reason) {
    m_startUpReport.push_back({path, reason, {}});
}

void CDictManager::ReportUnloadedFile(const CString& path) {
    m_startUpReport.push_back(UnloadedFile(path));
}

void CDictManager::ReportOpenedStore(CIndexedStore& store, const CString& indexPath,
                                     const CString& dataPath) {
    // A lock not had says nothing about the files.
    const bool opened = store.Lock();
    const bool held = store.IsLockedByCallingThread();
    static_cast<void>(store.Unlock());
    if (opened) {
        ReportRebuiltIndex(store, indexPath);
    } else if (held) {
        m_startUpReport.push_back(UnloadedStore(indexPath, dataPath, true, indexPath));
    }
}

void CDictManager::ReportRebuiltIndex(const CIndexedStore& store, const CString& indexPath) {
    if (store.IndexRebuilt()) {
        m_startUpReport.push_back({indexPath, platform::FailureReasonText(*store.IndexRebuilt()),
                                   Cp936Text(kIndexRebuilt)});
    }
}

void CDictManager::LoadDicts(std::vector<std::unique_ptr<CDictFile>>& systemDicts,
                             std::vector<std::unique_ptr<CUserDictFile>>& userDicts,
                             std::vector<StartUpProblem>* report) {
    std::vector<std::unique_ptr<CDictFile>> scannedSystem;
    ScanSystemDicts(scannedSystem, m_strDictFolder, report);
    ScanSystemDicts(scannedSystem, m_strUserFolder, report);
    std::vector<std::unique_ptr<CUserDictFile>> scannedUser;
    ScanUserDicts(scannedUser, m_strDictFolder, report);
    ScanUserDicts(scannedUser, m_strUserFolder, report);
    {
        std::unique_lock<std::shared_mutex> lock(m_dictListsLock);
        std::swap(systemDicts, scannedSystem);
        std::swap(userDicts, scannedUser);
    }
    // The old dictionaries are out of every list; nobody can reach them any more.
}

void CDictManager::ReloadDicts() {
    LoadDicts(m_dictFiles, m_userDicts);
}

void CDictManager::ClearDictionaries() {
    std::vector<std::unique_ptr<CDictFile>> systemDicts;
    std::vector<std::unique_ptr<CUserDictFile>> userDicts;
    {
        std::unique_lock<std::shared_mutex> lock(m_dictListsLock);
        std::swap(systemDicts, m_dictFiles);
        std::swap(userDicts, m_userDicts);
    }
    // Out of every list now; the destructors close the files.
    systemDicts.clear();
    userDicts.clear();
}

void CDictManager::ScanSystemDicts(std::vector<std::unique_ptr<CDictFile>>& list,
                                   const CString& folder, std::vector<StartUpProblem>* report) {
    if (folder.IsEmpty()) {
        return;
    }
    ScanLock lock(m_context.dictMutex, m_pLog);
    for (const CString& path : ListDictionaryFiles(folder, kSystemDictMask)) {
        std::unique_ptr<CDictFile> dict = std::make_unique<CDictFile>(&m_context);
        if (dict->Attach(path)) {
            list.push_back(std::move(dict));
        } else if (report) {
            report->push_back(UnloadedFile(path));
        }
    }
}

void CDictManager::ScanUserDicts(std::vector<std::unique_ptr<CUserDictFile>>& list,
                                 const CString& folder, std::vector<StartUpProblem>* report) {
    if (folder.IsEmpty()) {
        return;
    }
    ScanLock lock(m_context.dictMutex, m_pLog);
    for (const CString& path : ListDictionaryFiles(folder, kUserDictMask)) {
        std::unique_ptr<CUserDictFile> dict = std::make_unique<CUserDictFile>(&m_context);
        if (!dict->Open(path)) {
            if (report) {
                report->push_back(UnloadedFile(path));
            }
            continue;
        }
        list.push_back(std::move(dict));
    }
}

CDictFile* CDictManager::FindDictFile(const CString& name, std::int32_t direction) const {
    return FindByName(m_dictFiles, name, direction, false);
}

CDictFile* CDictManager::FindDictFileEx(const CString& name, std::int32_t direction) const {
    return FindByName(m_dictFiles, name, direction, true);
}

CUserDictFile* CDictManager::FindUserDict(const CString& name, std::int32_t direction) const {
    return FindByName(m_userDicts, name, direction, false);
}

CUserDictFile* CDictManager::FindUserDictEx(const CString& name, std::int32_t direction) const {
    return FindByName(m_userDicts, name, direction, true);
}

CUserDictFile* CDictManager::CreateUserDict(const CString& name, std::int32_t unused,
                                            std::int32_t type, std::int32_t major,
                                            std::int32_t minor, std::int32_t value,
                                            const CString& description) {
    std::unique_lock<std::shared_mutex> lock(m_dictListsLock);
    if (m_strUserFolder.IsEmpty() || HasNameIgnoringCase(m_dictFiles, name) ||
        HasNameIgnoringCase(m_userDicts, name)) {
        return nullptr;
    }
    CDiskObject disk;
    if (!disk.DirectoryExists(m_strUserFolder) && !disk.CreateDirectoryTree(m_strUserFolder)) {
        return nullptr;
    }
    std::unique_ptr<CUserDictFile> dict = std::make_unique<CUserDictFile>(&m_context);
    if (!dict->Create(m_strUserFolder, name, unused, type, major, minor,
                      static_cast<std::uint16_t>(value), description)) {
        return nullptr;
    }
    m_userDicts.push_back(std::move(dict));
    return m_userDicts.back().get();
}

bool CDictManager::DeleteDict(const CString& name, DictKind kind) {
    std::unique_lock<std::shared_mutex> lock(m_dictListsLock);
    if (kind == DictKind::System) {
        return DeleteSystemDict(m_dictFiles, [&](const CDictFile& dict) {
            return dict.GetName().CompareNoCase(name) == 0;
        });
    }
    return DeleteUserDict(m_userDicts, [&](const CUserDictFile& dict) {
        return dict.GetName().CompareNoCase(name) == 0;
    });
}

bool CDictManager::DeleteDict(CDictFile* dict) {
    std::unique_lock<std::shared_mutex> lock(m_dictListsLock);
    return DeleteSystemDict(m_dictFiles,
                            [dict](const CDictFile& listed) { return &listed == dict; });
}

bool CDictManager::DeleteDict(CUserDictFile* dict) {
    std::unique_lock<std::shared_mutex> lock(m_dictListsLock);
    return DeleteUserDict(m_userDicts,
                          [dict](const CUserDictFile& listed) { return &listed == dict; });
}

const std::vector<const CRuntimeClass*>& CDictManager::EngineRuntimeClasses() {
    static const std::vector<const CRuntimeClass*> classes = {
        &CDictResultEntry::runtimeClass,
        &CDictWordEntry::runtimeClass,
        &CDictWordIndex::runtimeClass,
        &CHistoryFile::runtimeClass,
        &CHistoryRegist::runtimeClass,
        &CHistoryWordEntry::runtimeClass,
        &CSpecialBaseWordEntry::runtimeClass,
        &CWordEntry::runtimeClass,
        &CWordEntryEx::runtimeClass,
        &CAttribute::runtimeClass,
        &CXML::runtimeClass,
    };
    return classes;
}
