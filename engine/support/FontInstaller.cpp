/*
 * Installs the font the programs carry by writing its embedded bytes to a file and registering
 * that file with fontconfig for this process. It also answers whether fontconfig already lists a
 * family by a given name. AddFont fills a list of entries, each with its target file and whether
 * the family was present at that moment. InstallFont later checks those flags, writes the file
 * through ExtractFont (falling back to the runtime folder), and marks the entry installed.
 * Presence checks and the prefix search both go through ForEachFontFamily, which reports only
 * fonts backed by a regular file.
 */
#include "engine/support/FontInstaller.h"

#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/process/RuntimeDir.h"
#include "platform/base/text/CodePage.h"
#include "resources/fonts/PhoneticFontData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

// A font the programs carry, found by the resource number and type that callers ask for.
struct FontResource {
    std::uint16_t id;
    const char* type;
    const unsigned char* data;
    // The size is held by address, so its value is read when a font is extracted rather than
    // copied into the table.
    const std::size_t* size;
};

// ExtractFont searches this table by id and by type ignoring case; with one entry, any other id or
// type makes ExtractFont return false.
const FontResource kFontResources[] = {
    {kPhoneticFontResourceId, kFontResourceType, kPhoneticFontData, &kPhoneticFontDataSize},
};

// $XDG_DATA_HOME/fonts/ when that is an absolute path, else ~/.local/share/fonts/.
CString UserFontsFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, as the base-directory convention asks, and the
    // home-folder fallback applies instead.
    if (dataHome != nullptr && dataHome[0] == '/') {
        return platform::JoinPath(platform::FromDiskPath(dataHome), "fonts/");
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        // Without a usable HOME the password database supplies the home folder; if that fails too,
        // the root is used, giving /.local/share/fonts/.
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : "/";
    }
    return platform::JoinPath(platform::FromDiskPath(home), ".local/share/fonts/");
}

// The returned pointer lives only as long as the std::string it came from, so the string must
// outlive the fontconfig call that reads it.
const FcChar8* FcText(const std::string& utf8) {
    return reinterpret_cast<const FcChar8*>(utf8.c_str());
}

// Lets unique_ptr free each of the three fontconfig object kinds with its own destroy function, so
// the early returns below leak nothing.
struct FcDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

// Calls visit(family, file) for each family name of each font that fontconfig lists from a file,
// optionally only those of one family (which fontconfig matches ignoring case). Fonts a process
// added from memory (Qt's application fonts) have no file: other processes, the web engine's
// among them, cannot see them, so they do not count as installed.
template <class Visit>
void ForEachFontFamily(const std::string* family, Visit visit) {
    std::unique_ptr<FcPattern, FcDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, FcDeleter> objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr));
    // If fontconfig cannot allocate the query objects, nothing is visited, which callers read as
    // no font present.
    if (!pattern || !objects) {
        return;
    }
    // Without a family the pattern stays empty, and FcFontList returns every font it knows.
    if (family != nullptr) {
        FcPatternAddString(pattern.get(), FC_FAMILY, FcText(*family));
    }
    // The null config argument uses fontconfig's current configuration.
    std::unique_ptr<FcFontSet, FcDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) {
        return;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        std::error_code error;
        // Fonts without an FC_FILE, or whose file is not a regular file on disk now, are skipped;
        // the error_code keeps is_regular_file from throwing.
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
            !std::filesystem::is_regular_file(reinterpret_cast<const char*>(file), error)) {
            continue;
        }
        FcChar8* name = nullptr;
        // A font can carry several family names; each index is visited with the same file until
        // fontconfig has no more.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch;
             ++n) {
            visit(std::string_view(reinterpret_cast<const char*>(name)),
                  std::string_view(reinterpret_cast<const char*>(file)));
        }
    }
}

} // namespace

// The folder is fixed once here, so later changes to the environment do not move where this
// installer writes.
CFontInstaller::CFontInstaller() : m_strFontsFolder(UserFontsFolder()) {}

CFontInstaller::~CFontInstaller() = default;

void CFontInstaller::AddFont(const CString& faceName, std::uint16_t resourceId,
                             const CString& resourceType) {
    // The comparison is exact and case-sensitive, so a face listed twice keeps the resource id and
    // type of its first listing.
    for (const auto& font : m_fonts) {
        if (font->m_strFaceName == faceName) {
            return;
        }
    }
    auto font = std::make_unique<CFontEntry>();
    font->m_strFaceName = faceName;
    // The folder ends in '/', so a folder ~/.local/share/fonts/ and a face F give
    // ~/.local/share/fonts/F.ttf.
    font->m_strTargetFile = m_strFontsFolder + faceName + ".ttf";
    font->m_nResourceId = resourceId;
    font->m_strResourceType = resourceType;
    // Presence is judged now, not at install time, so a font that appears between AddFont and
    // InstallFont is not noticed.
    font->m_bPresentBefore = IsFontPresent(faceName);
    m_fonts.push_back(std::move(font));
}

bool CFontInstaller::InstallAll() {
    bool all = true;
    for (const auto& font : m_fonts) {
        // InstallFont comes first in the expression so every font is attempted even after an
        // earlier one failed.
        all = InstallFont(font->m_strFaceName) && all;
    }
    return all;
}

bool CFontInstaller::InstallFont(const CString& faceName) {
    const auto found = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const auto& font) {
        return font->m_strFaceName == faceName;
    });
    if (found == m_fonts.end()) {
        return false;
    }
    CFontEntry& font = **found;
    if (font.m_bInstalled || font.m_bPresentBefore) {
        return false;
    }
    // A copy, so falling back to the runtime folder leaves the entry's m_strTargetFile unchanged.
    CString target = font.m_strTargetFile;
    if (!ExtractFont(target, font.m_nResourceId, font.m_strResourceType)) {
        // A fonts folder that takes no file (a read-only home) still leaves this process the
        // font: a copy in the runtime folder, which lasts while the user's session does.
        std::string runtime;
        platform::SystemFailure failure;
        // Without a runtime folder there is nowhere left to write, and the entry stays
        // uninstalled.
        if (!platform::RuntimeDir(runtime, failure)) {
            return false;
        }
        target = platform::JoinPath(platform::FromDiskPath(runtime), font.m_strFaceName + ".ttf");
        if (!ExtractFont(target, font.m_nResourceId, font.m_strResourceType)) {
            return false;
        }
    }
    const std::string file = platform::ToDiskPath(target);
    // Only this process's fontconfig configuration learns of the file at once; m_bInstalled
    // records fontconfig's answer, so a refused file counts as not installed.
    font.m_bInstalled = FcConfigAppFontAddFile(nullptr, FcText(file)) == FcTrue;
    return font.m_bInstalled;
}

bool CFontInstaller::ExtractFont(const CString& file, std::uint16_t resourceId,
                                 const CString& resourceType) {
    const auto resource =
        std::find_if(std::begin(kFontResources), std::end(kFontResources), [&](const auto& r) {
            // Ids must match exactly, while the type is compared ignoring case, so "fonts" finds
            // the entry listed as kFontResourceType.
            return r.id == resourceId && resourceType.CompareNoCase(r.type) == 0;
        });
    if (resource == std::end(kFontResources)) {
        return false;
    }
    const std::filesystem::path folder =
        std::filesystem::path(platform::ToDiskPath(file)).parent_path();
    std::error_code error;
    // create_directories sets no error when the folder already exists, so only a real failure
    // returns false and sends InstallFont to its fallback.
    std::filesystem::create_directories(folder, error);
    if (error) {
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(resource->data), *resource->size);
    return platform::ReplaceFileAtomically(file, bytes).IsOk();
}

bool CFontInstaller::IsFontPresent(const CString& faceName) {
    // Face names are code page 936 text while fontconfig's names are UTF-8, so the name is
    // converted first; ForEachFontFamily's filter ignores case, but this comparison demands the
    // exact bytes.
    const std::string family = platform::Cp936ToUtf8(faceName.view());
    bool present = false;
    ForEachFontFamily(&family, [&](std::string_view name, std::string_view) {
        present = present || name == family;
    });
    return present;
}

bool FindFontRegistryEntry(const CString& faceName, CString& valueName, CString& file) {
    std::vector<std::pair<CString, CString>> matches; // family and file
    // Lists every font, since fontconfig has no prefix filter; each family whose leading
    // characters equal faceName ignoring case is kept with its file.
    ForEachFontFamily(nullptr, [&](std::string_view name, std::string_view path) {
        const CString family = platform::FromDiskPath(name);
        if (family.Left(faceName.GetLength()).CompareNoCase(faceName) == 0) {
            matches.emplace_back(family, platform::FromDiskPath(path));
        }
    });
    if (matches.empty()) {
        return false;
    }
    // Pairs compare by family and then by file, so the answer does not depend on fontconfig's
    // listing order; families "X Bold" and "X" give "X".
    const auto first = std::min_element(matches.begin(), matches.end());
    valueName = first->first;
    file = first->second;
    return true;
}

bool InstallPhoneticFontWhenMissing() {
    CString valueName;
    CString file;
    // Any family starting with the face name counts, so an installed bold variant alone also skips
    // the installation.
    if (FindFontRegistryEntry(kPhoneticFontFace, valueName, file)) {
        return true;
    }
    // A fresh installer lists just this one font, so InstallAll's result is that single font's
    // InstallFont result.
    CFontInstaller installer;
    installer.AddFont(kPhoneticFontFace, kPhoneticFontResourceId, kFontResourceType);
    return installer.InstallAll();
}
