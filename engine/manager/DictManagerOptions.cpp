// The option block of CDictManager: the program's main configuration file.
#include "engine/config/DictOptions.h"
#include "engine/manager/DictManager.h"

ConfigOthersTexts CDictManager::OthersTexts() {
    return {&m_strDocLibPath, &m_strDefaultFile, &m_strResultTemplate, &m_strDefaultURL};
}

void CDictManager::LoadConfig(const XmlWarningSink& warn) {
    ClearGroups();
    ReadConfigFile(m_strConfigPath, m_options, OthersTexts(), warn);
}

void CDictManager::ReadOptions(const CXML& root) {
    ReadConfigRoot(root, m_options, OthersTexts());
}

platform::IoStatus CDictManager::SaveOptions() {
    return WriteConfigFile(m_strConfigPath, m_options, OthersTexts());
}
