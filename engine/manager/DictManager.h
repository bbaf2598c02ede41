#pragma once

#include "engine/config/ConfigSave.h"
#include "engine/config/DictGroup.h"
#include "engine/config/DictOptions.h"
#include "engine/config/RemarkSetting.h"
#include "engine/config/XML.h"
#include "engine/dictionaries/Explanation.h"
#include "engine/support/CancelFlag.h"
#include "engine/support/EngineContext.h"
#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"
#include "platform/speech/SpeechEvent.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <type_traits>
#include <utility>
#include <vector>

class CAppLog;
class CChineseOrder;
class CDictFile;
class CDictResultEntry;
class CDictWordEntry;
class CHistoryListFile;
class CIndexedStore;
class CHistoryRegist;
struct HistoryWordCount;
class CObArray;
class CObject;
class CPhraseFile;
class CRuntimeClass;
class CSpecialBaseWordTable;
class CWordLexicon;
class CUserDictFile;
class CWordEntry;
class CWordEntryEx;
namespace platform {
class SpeechVoice;
} // namespace platform

// One piece of an installation that failed to load or was read with faults at start-up: the file
// (empty when there is no installation folder) and why, in English, for the user to see.
struct StartUpProblem {
    CString path;
    CString reason;
    CString done; // what the program did instead; empty: what the file's kind implies
};

// Groups picked out of an owning list; the pointers own nothing.
using CDictGroupPtrArray = std::vector<CDictGroup*>;
// Look-up hits handed to a caller, who owns them.
using CWordEntryExArray = std::vector<std::unique_ptr<CWordEntryEx>>;

// The dictionary engine as one object: each process that uses the engine holds exactly one for
// its whole life. It owns every dictionary, group, annotation setting, history and store of the
// process, the option block read from the program's configuration file and the speech voices,
// and it holds the handles through which the processes of the suite coordinate: the shared block
// "QuorinSharedMem" and the named mutexes "Quorin_DictMutex" and "Quorin_HistoryMutex".
//
// Construction touches no file: it attaches to the shared block and opens the two mutexes. The
// environment is loaded later (LoadEnvironment). Other modules read the state through the
// accessors below and change it only through the manager's operations. Callers keep no pointers
// into the lists across a reload. Inside a process each dictionary and store locks
// itself; the manager's one lock guards its dictionary lists (m_dictListsLock).
//
// Operations of the modules that add dictionaries, stores, histories, look-ups and speech are
// declared below and defined in those modules' own source files.
class CDictManager {
public:
    CDictManager();
    CDictManager(const CDictManager&) = delete;
    CDictManager& operator=(const CDictManager&) = delete;
    // Empties the groups, the dictionaries, the histories and the annotation settings (in this
    // order), deletes the stores, and detaches from the shared block. Every object that could
    // reach the mutexes is gone before the handles become invalid; the trace log is the owner's.
    // A system dictionary's own destructor releases it with its file closed.
    virtual ~CDictManager();

    // True when the shared block and both mutexes could be opened; otherwise the program must not
    // start, and AttachError says why.
    bool IsAttached() const { return m_context.sharedBlock != nullptr; }
    const CString& AttachError() const { return m_strAttachError; }

    // --- What the other modules read: the state is the manager's; each of these hands out a view
    // of one piece, valid until the operation that replaces it (a reload, a save that merges). ---
    // The shared block, the mutexes, the Chinese order and the option block as every dictionary
    // and store of this manager reads them.
    const EngineContext& Context() const { return m_context; }
    // The shared block's IndexUserClassDicts (true without a shared block), which every open of
    // a system dictionary passes on.
    bool IndexUserClassDicts() const;
    // The installation's folders (each ending with a separator) and files, as SetInstallFolder
    // laid them out.
    const CString& InstallFolder() const { return m_strInstallFolder; }
    const CString& DictFolder() const { return m_strDictFolder; }
    const CString& UserFolder() const { return m_strUserFolder; }
    const CString& HistoryFolder() const { return m_strHistoryFolder; }
    const CString& HistoryListPath() const { return m_strHistoryListPath; }
    const CString& ConfigPath() const { return m_strConfigPath; }
    const CString& GroupPath() const { return m_strGroupPath; }
    const CString& RemarkPath() const { return m_strRemarkPath; }
    // The option block of the configuration file.
    const CDictOptions& Options() const { return m_options; }
    // The four texts of the configuration file's "Others" element.
    const CString& DocLibPath() const { return m_strDocLibPath; }
    const CString& DefaultFile() const { return m_strDefaultFile; }
    const CString& ResultTemplate() const { return m_strResultTemplate; }
    const CString& DefaultUrl() const { return m_strDefaultURL; }
    // The system and the user dictionaries, each list in scan order (see ReadDictLists).
    const std::vector<std::unique_ptr<CDictFile>>& SystemDicts() const { return m_dictFiles; }
    const std::vector<std::unique_ptr<CUserDictFile>>& UserDicts() const { return m_userDicts; }
    // The groups in file order, and the annotation settings in the order groups are tried.
    const CDictGroupArray& Groups() const { return m_groups; }
    const CRemarkSettingArray& RemarkSettings() const { return m_remarkSettings; }
    const std::vector<std::unique_ptr<CHistoryRegist>>& Histories() const { return m_histories; }
    // The stores; each null until loaded.
    CSpecialBaseWordTable* SpecialBaseWords() const { return m_pSpecialBaseWords.get(); }
    CWordLexicon* WordLexicon() const { return m_pWordLexicon.get(); }
    CHistoryListFile* HistoryListFile() const { return m_pHistoryListFile.get(); }
    CPhraseFile* PhraseFile() const { return m_pPhraseFile.get(); }
    CDictFile* SortKeyDict() const { return m_pSortKeyDict.get(); }
    // The trace log given to LoadEnvironment (the owner's); null before.
    CAppLog* Log() const { return m_pLog; }
    // The flag given to LoadEnvironment; not read by the engine.
    unsigned char EnvironmentFlag() const { return m_bEnvironmentFlag; }

    // --- What the other modules change ---
    // The options as a settings dialog or a menu command changes them before SaveOptions writes
    // them. The option block stays the same object: the context's pointer to it stays valid.
    CDictOptions& EditOptions() { return m_options; }
    // The documents folder and the start page of the "Others" element, written by SaveOptions.
    void SetDocLibPath(const CString& folder) { m_strDocLibPath = folder; }
    void SetDefaultUrl(const CString& url) { m_strDefaultURL = url; }
    // Where CreateUserDict puts a user dictionary's files, for a tool that builds one outside an
    // installation (SetInstallFolder lays it out for an installation).
    void SetUserFolder(const CString& folder) { m_strUserFolder = folder; }
    // Replaces the groups by the given ones (a settings sheet's edited list), written by
    // SaveGroups. Group pointers taken before are invalid afterwards.
    void SetGroups(CDictGroupArray groups) { m_groups = std::move(groups); }
    // Replaces the annotation settings by copies of the given ones, written by SaveRemarkSettings.
    void SetRemarkSettings(const CRemarkSettingArray& settings) {
        CopyRemarkSettings(settings, m_remarkSettings);
    }

    // Lays out the installation: the installation folder (a separator appended when it ends with
    // neither '\' nor '/') and the folders and files below it. Touches no file. An empty folder is
    // refused (false, nothing changed): every path would hang off the file system's root.
    bool SetInstallFolder(const CString& folder, const CString& configFileName);

    // Main configuration file ("quorin.cfg" / "tambel.cfg"). A missing or unreadable file leaves
    // the options as they were; warn receives the reader's warnings about malformed tags.
    void LoadConfig(const XmlWarningSink& warn = {});
    void ReadOptions(const CXML& root);
    // The saves of the three configuration files write only what changed since the file was
    // last read or written, merged with what other programs saved meanwhile, under the lock
    // "cfg.lock" of the installation folder (engine/config/ConfigSave.h). When the result says
    // others' changes came in, memory holds the merged file: group pointers taken before are
    // invalid then, so callers resolve them after saving.
    ConfigSaveResult SaveOptions();
    // How long a save waits for another program's hold on "cfg.lock" (kConfigLockWaitMs unless
    // set).
    void SetConfigLockWait(int milliseconds) { m_configLockWaitMs = milliseconds; }
    static constexpr int kConfigLockWaitMs = 3000;

    // Reads the options and the groups again as their files hold them now, other programs'
    // saves included: what a later save compares with. A configuration file that cannot be read
    // leaves the options as they were. Group pointers taken before are invalid afterwards.
    void RereadConfiguration();

    // Dictionary groups ("group.cfg").
    // Reads "group.cfg"; with a report, a missing file and each group left out because the file
    // ends inside it are added to it, saying what that means to the user.
    void LoadGroups(const XmlWarningSink& warn = {}, std::vector<StartUpProblem>* report = nullptr);
    ConfigSaveResult SaveGroups();
    void ClearGroups();
    // The first group whose name equals name ignoring case, or null.
    CDictGroup* FindGroup(const CString& name) const;
    // The groups named in a "|"-joined list, in its order; names without a group are skipped.
    void ParseGroupList(const CString& names, CDictGroupPtrArray& groups) const;
    static void ParseGroupListFrom(const CString& names, CDictGroupPtrArray& groups,
                                   const CDictGroupArray& from);
    // Each record's name followed by "|" ("A|B|"); empty for no records.
    template <class Array>
    static CString JoinNames(const Array& records);

    // Annotation settings ("remark.cfg").
    // Reads "remark.cfg", after the groups. When the file cannot be read whole (missing, cut
    // short), the groups it does not name are added after its settings, each annotating in the
    // style of a new setting, and with a report one line names them.
    void LoadRemarkSettings(const XmlWarningSink& warn = {},
                            std::vector<StartUpProblem>* report = nullptr);
    ConfigSaveResult SaveRemarkSettings();
    void ClearRemarkSettings();
    // Replaces the destination's settings by copies of the source's.
    static void CopyRemarkSettings(const CRemarkSettingArray& source,
                                   CRemarkSettingArray& destination);
    // The groups of the manager's settings, in the settings' order; settings without a group are
    // skipped.
    void GetRemarkGroups(CDictGroupPtrArray& groups) const;
    // The same for the given settings; returns the number of settings.
    int GetRemarkGroupsOf(CDictGroupPtrArray& groups, const CRemarkSettingArray& settings) const;

    // --- Explanations (manager/DictManagerExplanations.cpp): the stored coding and its renderings,
    // as the functions of the same names in ExplanationCode (dictionaries/Explanation.h) ---
    static void ParseExplanation(const CDictWordEntry& source, CDictResultEntry& result,
                                 ExplanationRenderMode mode);
    static CString ExplanationToHtml(const CString& text, ExplanationRenderMode mode);
    static void CodesToTags(CString& text);
    static void TagsToCodes(CString& text);
    static CString EncodeExplanation(CDictResultEntry& entry);
    static CString BuildExplanationHeader(const CDictResultEntry& entry);
    static CString BuildWordLinks(const CString& list);
    static CString ReadFieldText(const CString& text, int start, int& position, int length,
                                 char terminator);
    static void StoreHeaderField(unsigned char fieldType, CDictResultEntry& result,
                                 const CString& text);

    // --- Word forms (manager/DictManagerWordForms.cpp) ---
    // Fills the entry's candidate base forms: the irregular-form table's forms (irregular flag
    // set) when it lists the word, the suffix rules' candidates otherwise, of which the lexicon
    // keeps those its suffix may reach (CWordLexicon::AllowsBase); then the words inside a
    // contraction or a hyphenated compound (WordParts), each followed by its own base forms.
    void FindBaseForms(CWordEntry* entry) const;
    // When the entry's hit is another word than its own (a base form matched), its phonetic
    // becomes the word's own where the lexicon has one: "sought" is not said as "seek". The
    // look-ups that keep one hit for the word (LookUpWord, LookUpWordEx, MoveFoundWords) do so.
    void UseOwnPhonetic(CWordEntry& entry) const;
    // True when any byte of the text is 0x80 or above: the look-up program takes such a text for
    // Chinese.
    static bool IsChineseText(const CString& text);
    // For a look-up entry whose word holds blanks, tabs or line breaks: splits the word there,
    // builds the word sequences of the words and their base forms (ExpandPhraseForms, limit 16),
    // sets the phrase flag, and makes the first sequence the word and the others, in order, its
    // candidate base forms. A word without separators is left alone.
    void ExpandPhraseEntry(CWordEntry& entry) const;

    // --- Sort-key dictionary and Chinese order (manager/DictManagerSortKeys.cpp) ---
    // Attaches and preloads the sort-key dictionary "scp.sdc" at path into m_pSortKeyDict and
    // builds the sort-key map that CompareChinese reads. A missing or unreadable file, or one of
    // a Chinese-keyed type, leaves no sort keys (characters then compare by code); false then.
    bool LoadSortKeyDict(const CString& path);
    // The key order of Chinese-keyed dictionaries: <0, 0 or >0 as a sorts before, equal to or
    // after b. Reads only the immutable sort-key map, so any thread may compare at any time.
    int CompareChinese(const CString& a, const CString& b) const;

    // --- Start-up and dictionary lists (manager/DictManagerStartUp.cpp) ---
    // The direction filter of the finders and look-ups: English-keyed passes types 0, 1 and 3,
    // Chinese-keyed types 2 and 3, any other value (the callers use kDirectionAny) every type.
    static constexpr std::int32_t kDirectionEnglish = 0;
    static constexpr std::int32_t kDirectionChinese = 1;
    static constexpr std::int32_t kDirectionAny = 2;
    // Which list a dictionary named for deletion is in.
    enum class DictKind { System, User };

    // Loads the whole environment of the installation in folder: the layout, the options of the
    // configuration file, the system and user dictionaries of "Dict/" and "User/", the groups,
    // the annotation settings, the irregular forms, the voices, the list of counted files, the
    // phrase store and the sort keys. The options come before the dictionaries so that their
    // index settings apply. A missing piece leaves its list or store empty and loading goes on.
    // An empty folder loads nothing and touches no file. Always true. The histories themselves
    // are read by LoadHistories, which the program calls when it needs them.
    //
    // Whatever was missing, the phrase store, the irregular-form table and the list of counted
    // files exist afterwards: a piece that did not load stays empty and closed, answers "not
    // found" and writes nothing. What failed is in GetStartUpReport().
    bool LoadEnvironment(const CString& folder, const CString& configFileName, CAppLog* log);
    // The same, keeping flag (the look-up program passes 1) in m_bEnvironmentFlag.
    bool LoadEnvironment(const CString& folder, const CString& configFileName, unsigned char flag,
                         CAppLog* log);
    // What the last LoadEnvironment could not load or read, in the order it was found: a missing
    // folder; configuration files that exist but cannot be read, lack their root or hold
    // malformed tags (each warning of the reader; a missing configuration file only leaves the
    // defaults and is not listed); a missing, unreadable or damaged "bwr.sdc", "rgp.sdc" (or its
    // index) or "scp.sdc"; a list of counted files that cannot be opened.
    const std::vector<StartUpProblem>& GetStartUpReport() const { return m_startUpReport; }
    // Empties both lists and fills them anew: the ".dic" files of the dictionary folder and then
    // of the user folder into systemDicts, the ".udic" files of both, in the same order, into
    // userDicts. On the manager's own lists the swap happens under the exclusive list lock. With
    // a report, the files that are left out are added to it (see the scans).
    void LoadDicts(std::vector<std::unique_ptr<CDictFile>>& systemDicts,
                   std::vector<std::unique_ptr<CUserDictFile>>& userDicts,
                   std::vector<StartUpProblem>* report = nullptr);
    // LoadDicts on the manager's lists. Dictionary pointers taken before are invalid afterwards.
    void ReloadDicts();
    // Empties both dictionary lists under the exclusive list lock: each system dictionary is
    // released with its file closed and deleted, then each user dictionary is deleted.
    void ClearDictionaries();
    // Appends the valid ".dic" files of folder (sorted by name, extension without regard to
    // case) to list, holding the dictionary mutex for the scan (waiting up to 10 s; after a
    // timeout "Load dict regist fail!" is logged and the scan goes on without it). With a report,
    // each file left out (unreadable, damaged, cut short) is added to it.
    void ScanSystemDicts(std::vector<std::unique_ptr<CDictFile>>& list, const CString& folder,
                         std::vector<StartUpProblem>* report = nullptr);
    // The same for the ".udic" files that open as user dictionaries.
    void ScanUserDicts(std::vector<std::unique_ptr<CUserDictFile>>& list, const CString& folder,
                       std::vector<StartUpProblem>* report = nullptr);
    // The first dictionary of the list whose name equals name exactly, when it passes the
    // direction filter; null otherwise (a later one of the same name is not tried). A dictionary
    // whose type is not known (-1) passes only kDirectionAny; in the Ex forms it always passes.
    CDictFile* FindDictFile(const CString& name, std::int32_t direction) const;
    CUserDictFile* FindUserDict(const CString& name, std::int32_t direction) const;
    CDictFile* FindDictFileEx(const CString& name, std::int32_t direction) const;
    CUserDictFile* FindUserDictEx(const CString& name, std::int32_t direction) const;
    // Creates a user dictionary's two files in the user folder and appends it to the list. Null
    // when a system or user dictionary already has the name (without regard to case), when the
    // name cannot be a file name, or when the files could not be created. unused is passed on.
    CUserDictFile* CreateUserDict(const CString& name, std::int32_t unused, std::int32_t type,
                                  std::int32_t major, std::int32_t minor, std::int32_t value,
                                  const CString& description);
    // Deletes one dictionary with its files and takes it out of its list: the one given, or the
    // first of the kind whose name equals name ignoring case. False when there is none, or when a
    // file could not be removed; the dictionary stays listed while the file the scans find (".dic",
    // ".udic") is still there. A file that is gone already counts as removed.
    [[nodiscard]] bool DeleteDict(const CString& name, DictKind kind);
    [[nodiscard]] bool DeleteDict(CDictFile* dict);
    [[nodiscard]] bool DeleteDict(CUserDictFile* dict);
    // The run-time classes of the engine that archives create by name; naming them here links
    // them into every program that loads an environment, so their registrations run before main.
    static const std::vector<const CRuntimeClass*>& EngineRuntimeClasses();

    // Worker threads read the dictionary lists while the user-interface thread may rebuild them.
    // Every change of m_dictFiles and m_userDicts (LoadDicts, CreateUserDict, DeleteDict) holds
    // this lock exclusively; the look-ups hold it shared for their whole walk. A thread other than
    // the one that changes the lists holds ReadDictLists() while it uses a finder or a dictionary
    // pointer, and calls no look-up or list change meanwhile (the lock is not recursive).
    [[nodiscard]] std::shared_lock<std::shared_mutex> ReadDictLists() const {
        return std::shared_lock<std::shared_mutex>(m_dictListsLock);
    }

    // --- Look-up across dictionary groups (manager/DictManagerLookUp.cpp) ---
    // Walks groups in order and, in each, the dictionaries it names in its order; a name finds
    // the system dictionary of that name (direction filtered) and only without one the user
    // dictionary. Each hit of the entry's word or of the base forms it carries appends a record
    // with the group and the name the group lists; the caller owns the records. With collectAll
    // clear the walk ends after the first dictionary that left the results non-empty. cancel
    // (may be null) is polled before every group and every dictionary. A dictionary that cannot
    // be opened or locked gives no hits. True when results holds any record afterwards (records
    // already there count). useBaseForms is passed along; the base forms are the entry's own.
    //
    // The manager's groups whose usage flag number usage is set (usage outside 1..4: every group).
    bool LookUpInGroups(const CWordEntry& entry, CWordEntryExArray& results, bool useBaseForms,
                        const CancelFlag* cancel, std::int32_t direction, bool collectAll,
                        std::int32_t usage, ExplanationRenderMode mode);
    // The given groups, with the Ex finders (a dictionary of unknown type passes).
    bool LookUpInGroupsEx(const CWordEntry& entry, CWordEntryExArray& results, bool useBaseForms,
                          const CancelFlag* cancel, const CDictGroupPtrArray& groups,
                          std::int32_t direction, bool collectAll, ExplanationRenderMode mode);
    // Looks one word up (first hit only): clears the irregular flag, fills the base forms when
    // asked, and on a hit copies explanation, matched word, phonetic, group name and dictionary
    // name of the first record into entry. Returns whether anything was found.
    bool LookUpWord(CWordEntryEx& entry, bool useBaseForms, const CancelFlag* cancel,
                    std::int32_t direction, std::int32_t usage, ExplanationRenderMode mode);
    bool LookUpWordEx(CWordEntryEx& entry, bool useBaseForms, const CancelFlag* cancel,
                      const CDictGroupPtrArray& groups, std::int32_t direction,
                      ExplanationRenderMode mode);
    // Whether a dictionary of the groups explains the phrase as it stands (no base forms). A phrase
    // of the phrase store that none explains is no phrase: the annotation runs and the screen
    // capture take its words in its place, as the analysis does for its word lists.
    bool ExplainsPhrase(const CString& phrase, const CDictGroupPtrArray& groups);

    // --- The look-up program's screen capture (manager/DictManagerCapture.cpp) ---
    // The English phrase that a captured text begins with: its first two blank- or tab-separated
    // tokens (or their base forms) must be a key of the phrase store; two tokens alone must be a
    // whole phrase, more tokens extend it to the longest stored phrase. word gets the stored
    // phrase, display the tokens as they stood in the text. False without a phrase store.
    bool SplitCapturedText(const CString& text, CString& word, CString& display);
    // What the capture looks up of a captured English text: the phrase of SplitCapturedText when a
    // dictionary of the groups explains it (ExplainsPhrase), else the word under the pointer, which
    // the text begins with (LeadingEnglishWord). display gets the words as they stood in the text.
    CString CapturedEnglishWord(const CString& text, const CDictGroupPtrArray& groups,
                                CString& display);
    // LookUpWordEx of the entry's Chinese word, from its first 2 x "GetChWordMaxLen" bytes down
    // by whole characters; a word of odd byte length is tried with its first two bytes alone. The
    // longest prefix with a hit wins; after a miss the entry's word is its first two bytes.
    bool LookUpChinesePrefix(CWordEntryEx& entry, bool useBaseForms, const CancelFlag* cancel,
                             const CDictGroupPtrArray& groups, std::int32_t direction,
                             ExplanationRenderMode mode);
    // Looks every entry of source up (with base forms) in the English-keyed dictionary of that
    // name and moves the found ones, in their order, to the front of target. The walk runs from
    // the last entry to the first and stops when cancel is set.
    void MoveFoundWords(const CString& dictName, std::vector<CWordEntry*>& source,
                        std::vector<CWordEntry*>& target, const CancelFlag* cancel);
    // Opens and releases every dictionary the groups name, so their indexes are built now.
    void PreloadGroupDicts(const CDictGroupPtrArray& groups);
    // The names of the dictionaries the groups name, in order: what a worker preloads, since the
    // group list belongs to the user-interface thread.
    static std::vector<CString> GroupDictNames(const CDictGroupPtrArray& groups);
    // Opens and releases every dictionary of those names that the lists hold. Any thread may call
    // it: it holds the lists' lock shared, and each dictionary locks itself while it opens, so a
    // look-up of another thread waits for that dictionary's index to be complete.
    void PreloadDicts(const std::vector<CString>& names);
    // Reads the phrase store's keys now (CPhraseFile::Keys), so that the first analysis finds
    // them ready. Any thread may call it; the main program does so on a worker once its window
    // shows.
    void PreparePhraseKeys();
    // Reads the word lexicon now, which the first look-up with base forms would otherwise do. Any
    // thread may call it.
    void PrepareWordForms();

    // --- Histories (manager/DictManagerHistories.cpp) and archived object lists
    // (manager/DictManagerObjectFiles.cpp) ---
    // The first history whose default flag is set, or null.
    CHistoryRegist* GetDefaultHistory() const;
    // The first history whose name equals name ignoring case, or null.
    CHistoryRegist* FindHistory(const CString& name) const;
    // Creates a history with its two files in the history folder and appends it to the list; a
    // default history takes the default flag from every other one. Null, changing nothing, when a
    // history of that name exists (ignoring case), when the name cannot be a file name (1 to 64
    // bytes, no separator, no "..", no control character), or when its files cannot be created.
    // "history.inf" is not written.
    CHistoryRegist* AddHistory(const CString& name, const CString& description, bool isDefault,
                               bool used);
    // Sets the description and flags of the history of that name; a default history takes the
    // default flag from every other one. False when no history has that name. Touches no file.
    bool UpdateHistory(const CString& name, const CString& description, bool isDefault, bool used);
    // Takes the first history of that name out of the list and deletes it with its two files.
    // False when no history has that name or a file could not be removed.
    [[nodiscard]] bool DeleteHistory(const CString& name);
    // Writes the list of histories to "history.inf" (replacing the file atomically).
    [[nodiscard]] bool SaveHistoryList();
    // Deletes every history (each closes its files) and empties the list.
    void ClearHistories();
    // Rebuilds the list of histories: those of "history.inf" (as far as it could be read) and one
    // for every "<name>.dat" of the history folder that the file does not list. Histories whose
    // data file exists get their paths; the used ones are opened. Nothing is written.
    void LoadHistories();
    // Opens the list of counted files ("hlist.hldat" with "hlist.hlinx") of the history folder
    // into m_pHistoryListFile.
    bool OpenHistoryList();
    // The word's counts summed over every history, each read under its lock. Both counts are set
    // to 0 first; false when the option "CheckHistory" is off.
    bool GetHistoryCounts(const CString& word, std::uint32_t& total, std::uint32_t& files);
    // Counts a text into the history under its lock: for every CWordEntry of words (one per
    // distinct word) its count and one file, and then records fileName in the list of counted
    // files. False when the history is null or cannot be locked, or when a count or the file
    // could not be stored: then nothing is counted or recorded (LastHistoryFailure says why).
    [[nodiscard]] bool AddWordsToHistory(CHistoryRegist* history, const CString& fileName,
                                         const CObArray& words);
    // A text to count into a history: its distinct words with their counts and its file,
    // recorded as counted (empty: not recorded).
    struct HistoryText {
        CString fileName;
        const std::vector<HistoryWordCount>* words = nullptr;
    };
    // Counts texts into the history in order under one lock, makes their counts durable once and
    // then records their files in the list of counted files with one durable write. Before each
    // text, begin(i) says whether to count it now; when it says no, neither that text nor those
    // after it are counted. Returns, for each text begun, whether it was counted and recorded.
    // The group lands whole or not at all: when a count or a file cannot be stored (a full disk),
    // the history and the list are put back as they were, every text begun is false and
    // LastHistoryFailure says why.
    [[nodiscard]] std::vector<bool>
    AddTextsToHistory(CHistoryRegist* history, const std::vector<HistoryText>& texts,
                      const std::function<bool(std::size_t)>& begin);
    // Why the last AddTextsToHistory or AddWordsToHistory stored nothing: the first write that
    // failed; success when it stored its texts or failed without writing (a lock not had).
    const platform::IoStatus& LastHistoryFailure() const { return m_lastHistoryFailure; }
    // Stores the object (with its Serialize) as an archive file, replacing the file atomically.
    static bool SaveObjectToFile(CObject* object, const CString& path);
    // Deletes the array's objects and loads it from an archive file. False when the file cannot
    // be read or is damaged; the array then holds the objects read completely. The caller owns
    // the objects.
    static bool LoadObjectFromFile(CObArray* array, const CString& path);

    // --- Phrase candidates (manager/DictManagerWordForms.cpp) ---
    // Appends to candidates (not emptied first) the word sequences of the first n words and their
    // base forms, words joined by single spaces. The first word gives itself and then each of its
    // base forms; each later word extends every candidate, from the last to the first, in place,
    // and appends copies extended by each of its base forms. Base-form candidates are appended
    // only while the list holds at most limit entries (a negative limit: no limit), so the list
    // can end one above it. Always true.
    bool ExpandPhraseForms(const std::vector<CString>& words, int n,
                           std::vector<CString>& candidates, int limit) const;
    // The same with the base forms of each of the first forms.size() words given, as
    // FindPhraseWordForms finds them: a caller that meets a word again keeps its forms.
    void ExpandPhraseForms(const std::vector<CString>& words,
                           const std::vector<std::vector<CString>>& forms,
                           std::vector<CString>& candidates, int limit) const;
    // The base forms by which ExpandPhraseForms varies a word: by inflection alone.
    void FindPhraseWordForms(const CString& word, std::vector<CString>& forms) const;

    // --- Speech ---
    // The voices speak on threads of their own. Events reach the sink given to Speak on the English
    // voice's thread; a caller with windows posts them to its own thread. The voices themselves
    // are reachable for status, and the Chinese voice for the look-up program's own speaking.
    //
    // Creates the English and then the Chinese voice (a step of LoadEnvironment); a voice that
    // exists is kept.
    void LoadVoices();
    // Speaks the text with the English voice, after ending an utterance still being spoken; its
    // events go to the sink. Sets the speaking flag and resumes a paused voice. Nothing happens
    // without an English voice or with an empty text.
    void Speak(const CString& text, platform::SpeechEventSink sink);
    // Ends the English voice's utterance, stops its events and clears the speaking flag.
    void StopSpeaking();
    // Pause and resume the English voice and set or clear the paused flag.
    void PauseSpeaking();
    void ResumeSpeaking();
    // The voices (null until loaded or without speech) and the flags the operations above keep:
    // speaking is set by Speak and cleared only by StopSpeaking; paused says the English voice
    // was paused by its user.
    platform::SpeechVoice* EnglishVoice() const { return m_pEnglishVoice.get(); }
    platform::SpeechVoice* ChineseVoice() const { return m_pChineseVoice.get(); }
    bool IsSpeaking() const { return m_bSpeaking != 0; }
    bool IsPaused() const { return m_bPaused != 0; }
    // Puts a voice in place of the system's (a silent one, or none); LoadVoices keeps it.
    void SetEnglishVoice(std::unique_ptr<platform::SpeechVoice> voice);
    void SetChineseVoice(std::unique_ptr<platform::SpeechVoice> voice);

private:
    void AttachSharedBlock();
    // Adds a problem to the start-up report.
    void ReportStartUpProblem(const CString& path, const CString& reason);
    // Reports a data file that failed to load: why it cannot be read, or that it is damaged.
    void ReportUnloadedFile(const CString& path);
    // Reports a store whose index (at indexPath) was made anew from its data file, and why.
    void ReportRebuiltIndex(const CIndexedStore& store, const CString& indexPath);
    // Opens the store's files once (the check of its index) and reports an index made anew, or
    // a store whose files could not be opened (one whose data file holds no readable record).
    void ReportOpenedStore(CIndexedStore& store, const CString& indexPath, const CString& dataPath);
    // Opens the files of every user dictionary once; one whose files do not pass their checks (a
    // damaged index) is reported and left out of the list rather than used half-read.
    void DropDamagedUserDicts();
    // Where the texts of the configuration file's "Others" element live in this manager.
    ConfigOthersTexts OthersTexts();
    // The save of one configuration file of the installation.
    ConfigFileSave ConfigSaveOf(const CString& path, const char* rootName, ConfigUnits units) const;

    // Tests put the state in place that no operation reaches alone (tests/support).
    friend struct DictManagerTestAccess;

    // The shared block, the mutexes, the Chinese order and the option block as every dictionary
    // and store of this manager reads them; declared before the lists, so that it outlives them.
    EngineContext m_context;

    mutable std::shared_mutex m_dictListsLock; // see ReadDictLists
    unsigned char m_bEnvironmentFlag = 0; // as given to LoadEnvironment; not read by the engine

    // --- Installation layout (the folders end with a separator) ---
    CString m_strInstallFolder;   // as given to LoadEnvironment, with a separator appended
    CString m_strDictFolder;      // installation folder + "Dict\"
    CString m_strUserFolder;      // installation folder + "User\"
    CString m_strHistoryFolder;   // installation folder + "History\"
    CString m_strHistoryListPath; // history folder + "history.inf"
    CString m_strConfigPath;      // installation folder + "quorin.cfg" or "tambel.cfg"
    CString m_strGroupPath;       // installation folder + "group.cfg"
    CString m_strRemarkPath;      // installation folder + "remark.cfg"

    // --- Dictionaries, groups, annotation settings ---
    std::unique_ptr<CSpecialBaseWordTable>
        m_pSpecialBaseWords;                                 // irregular forms; null until loaded
    std::unique_ptr<CWordLexicon> m_pWordLexicon;            // "lexicon.dat"; null until loaded
    std::vector<std::unique_ptr<CDictFile>> m_dictFiles;     // system dictionaries, in scan order
    std::vector<std::unique_ptr<CUserDictFile>> m_userDicts; // user dictionaries, in scan order
    CDictGroupArray m_groups;                                // in file order
    CRemarkSettingArray m_remarkSettings;                    // in the order groups are tried

    // --- Options ---
    CDictOptions m_options;
    // The four texts of the "Others" element.
    CString m_strDocLibPath;
    CString m_strDefaultFile;
    CString m_strResultTemplate;
    CString m_strDefaultURL;

    // --- Histories and stores ---
    std::vector<std::unique_ptr<CHistoryRegist>> m_histories;
    std::unique_ptr<CHistoryListFile>
        m_pHistoryListFile; // "hlist.hldat" with "hlist.hlinx"; null until loaded
    std::unique_ptr<CPhraseFile> m_pPhraseFile; // "rgp.sdc"; null until loaded
    std::unique_ptr<CDictFile> m_pSortKeyDict;  // "scp.sdc"; null until loaded

    // --- Speech ---
    std::unique_ptr<platform::SpeechVoice> m_pEnglishVoice; // null until loaded or without speech
    std::unique_ptr<platform::SpeechVoice> m_pChineseVoice;
    unsigned char m_bSpeaking = 0; // set by Speak, cleared only by StopSpeaking
    unsigned char m_bPaused = 0;   // the English voice was paused by its user

    // --- Trace log (the owner's; null before LoadEnvironment) ---
    CAppLog* m_pLog = nullptr;

    // The written form of each configuration file as last read or written: what a save merges
    // against.
    CString m_configBase;
    CString m_groupBase;
    CString m_remarkBase;
    int m_configLockWaitMs = kConfigLockWaitMs;

    CString m_strAttachError;                    // why attaching failed; empty when it succeeded
    std::vector<StartUpProblem> m_startUpReport; // of the last LoadEnvironment
    platform::IoStatus m_lastHistoryFailure;     // of the last AddTextsToHistory
};

// The leading run of the letters (a-z, A-Z and the accented letters of code page 936), '-' and
// '\'' of a captured English text; empty when the text starts with any other character.
CString LeadingEnglishWord(const CString& text);

// The first record (a group or an annotation setting) whose name equals name ignoring case, or
// null. Works on owning and non-owning arrays alike.
template <class Array>
auto FindNamedRecord(const CString& name, const Array& records)
    -> std::remove_reference_t<decltype(*records[0])>* {
    for (const auto& record : records) {
        if (record->m_strName.CompareNoCase(name) == 0) {
            return &*record;
        }
    }
    return nullptr;
}

template <class Array>
CString CDictManager::JoinNames(const Array& records) {
    CString joined;
    for (const auto& record : records) {
        joined += record->m_strName + "|";
    }
    return joined;
}
