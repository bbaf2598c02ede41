// The option block of CDictManager: the program's main configuration file.
#include "engine/config/DictOptions.h"
#include "engine/manager/DictManager.h"

namespace {

// The lock that every configuration file of an installation is saved under.
constexpr const char* kConfigLockFile = "cfg.lock";

} // namespace

// Pointers to the four free-text settings held as manager members, so that reading and building
// the configuration root fill and read them in place.
ConfigOthersTexts CDictManager::OthersTexts() {
    return {&m_strDocLibPath, &m_strDefaultFile, &m_strResultTemplate, &m_strDefaultURL};
}

ConfigFileSave CDictManager::ConfigSaveOf(const CString& path, const char* rootName,
                                          ConfigUnits units) const {
    // Every configuration save takes the same lock file in the installation folder, with
    // m_configLockWaitMs as the wait.
    return {path, rootName, units, m_strInstallFolder + kConfigLockFile, m_configLockWaitMs};
}

void CDictManager::LoadConfig(const XmlWarningSink& warn) {
    ClearGroups();
    ReadConfigFile(m_strConfigPath, m_options, OthersTexts(), warn);
    // The base is the text this manager would write for what it just read, and a later save uses
    // it as its base.
    m_configBase = WrittenConfigText(*BuildConfigRoot(m_options, OthersTexts()));
}

void CDictManager::ReadOptions(const CXML& root) {
    ReadConfigRoot(root, m_options, OthersTexts());
}

void CDictManager::RereadConfiguration() {
    CXML root;
    // When parsing fails the options stay as they were, but the groups are reloaded anyway.
    if (root.ParseFile(m_strConfigPath, kConfigRootName)) {
        // Cleared first so that the reread add-ons and online dictionaries do not add to the old
        // ones.
        m_options.ClearAddOns();
        m_options.ClearOnlineDicts();
        ReadOptions(root);
        m_configBase = WrittenConfigText(*BuildConfigRoot(m_options, OthersTexts()));
    }
    LoadGroups();
}

ConfigSaveResult CDictManager::SaveOptions() {
    std::unique_ptr<CXML> merged;
    ConfigSaveResult result =
        SaveConfigFile(ConfigSaveOf(m_strConfigPath, kConfigRootName, ConfigUnits::Options),
                       BuildConfigRoot(m_options, OthersTexts()), m_configBase, merged);
    // When others' changes were merged in, the options are reread from the merged tree. In either
    // case the base is rebuilt from the options in memory.
    if (merged) {
        if (result.othersChanged) {
            m_options.ClearAddOns();
            m_options.ClearOnlineDicts();
            ReadOptions(*merged);
        }
        m_configBase = WrittenConfigText(*BuildConfigRoot(m_options, OthersTexts()));
    }
    return result;
}
