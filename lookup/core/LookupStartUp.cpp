/*
 * Resolves option names against the installation folder and turns the template file into the
 * result view's first address. It also reads and writes the first-run mark in the program's
 * registry key.
 */
#include "lookup/core/LookupStartUp.h"

#include "engine/support/RegistryKey.h"
#include "platform/base/files/Path.h"
#include "platform/html/Url.h"

namespace {

const char* const kProgramKey = "Software\\Harvo\\Tambel";
const char* const kDictVersion = "DictVersion";
// The first run is done once the value holds this.
constexpr std::int32_t kFontsInstalled = 2;

} // namespace

CString InstallationPath(const CString& name, const CString& installationFolder) {
    // Addresses and absolute paths are kept unchanged. Any other name has its separators
    // normalised first, so "t/a.html" is joined below the folder.
    if (platform::IsAddress(name) || platform::IsAbsolutePath(name)) {
        return name;
    }
    return platform::JoinPath(installationFolder, platform::NormalizeSeparators(name));
}

CString ResultTemplateFile(const CString& option, const CString& installationFolder) {
    // An empty option yields no template, instead of a path built from the folder alone.
    return option.IsEmpty() ? CString() : InstallationPath(option, installationFolder);
}

CString ResultTemplateUrl(const CString& templateFile) {
    if (templateFile.IsEmpty()) {
        return "about:blank";
    }
    if (platform::IsAddress(templateFile)) {
        return templateFile;
    }
    // The path is converted to its disk form before the file URL is built.
    return CString(platform::html::FileUrl(platform::ToDiskPath(templateFile)));
}

bool CheckDictVersion() {
    CRegistryKey key;
    // A key that cannot be opened, or a value whose type reads as 0, counts as no first run.
    if (!key.OpenKey(kProgramKey, false) || key.GetValueType(kDictVersion) == 0) {
        return false;
    }
    // Any value of 2 or more passes.
    return key.ReadDword(kDictVersion, 0) >= kFontsInstalled;
}

bool WriteDictVersion() {
    CRegistryKey key;
    // OpenKey is called with true here, unlike the read.
    return key.OpenKey(kProgramKey, true) && key.WriteBinaryDword(kDictVersion, kFontsInstalled);
}
