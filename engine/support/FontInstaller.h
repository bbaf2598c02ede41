#pragma once

#include "platform/base/text/String.h"

#include <cstdint>
#include <memory>
#include <vector>

// The programs' phonetic font and where they carry it.
inline constexpr const char* kPhoneticFontFace = "ReZuredoro";
inline constexpr std::uint16_t kPhoneticFontResourceId = 542;
inline constexpr const char* kFontResourceType = "FONTS";

// One font listed for installation.
struct CFontEntry {
    CString m_strFaceName;   // e.g. "ReZuredoro"
    CString m_strTargetFile; // fonts folder + face name + ".ttf"
    std::uint16_t m_nResourceId = 0;
    CString m_strResourceType;
    bool m_bInstalled = false;     // this installer installed it
    bool m_bPresentBefore = false; // a family of that face name was available when it was listed
};

// Installs the TrueType fonts that the programs carry into the user's fonts folder and makes them
// usable by this process at once. The folder is $XDG_DATA_HOME/fonts/ (~/.local/share/fonts/
// without an absolute $XDG_DATA_HOME), which fontconfig searches, so the installation also lasts
// for later processes. Presence is asked of fontconfig by family name.
class CFontInstaller {
public:
    CFontInstaller();
    CFontInstaller(const CFontInstaller&) = delete;
    CFontInstaller& operator=(const CFontInstaller&) = delete;
    // Installed fonts stay installed.
    virtual ~CFontInstaller();

    // Lists a font, unless one of that face name (compared exactly) is listed already; notes
    // whether a family of that name is available now.
    virtual void AddFont(const CString& faceName, std::uint16_t resourceId,
                         const CString& resourceType);
    // Installs every listed font in order; true only when each was installed. A font that was
    // present before is not installed again, which makes the result false.
    bool InstallAll();
    // Installs the listed font of that face name: false when none is listed, when it was installed
    // already or present before, when it cannot be written, or when fontconfig refuses the file.
    // Where the fonts folder takes no file, the font is written to the runtime folder instead and
    // serves this process only.
    bool InstallFont(const CString& faceName);
    // Writes the font resource to the file (replacing it as a whole; the folder is created when
    // missing). False when there is no such resource or the file cannot be written.
    static bool ExtractFont(const CString& file, std::uint16_t resourceId,
                            const CString& resourceType);
    // True when fontconfig knows a family of exactly this name.
    static bool IsFontPresent(const CString& faceName);

    const CString& GetFontsFolder() const { return m_strFontsFolder; }
    const std::vector<std::unique_ptr<CFontEntry>>& GetFonts() const { return m_fonts; }

private:
    std::vector<std::unique_ptr<CFontEntry>> m_fonts; // in the order added
    CString m_strFontsFolder;                         // ends with '/'
};

// Finds the first installed font, in the order of family name and then file, whose family begins
// with the face name (ignoring ASCII case, so "ReZuredoro Bold" matches "ReZuredoro"): its family
// and its file. False when none does.
bool FindFontRegistryEntry(const CString& faceName, CString& valueName, CString& file);

// Installs the programs' phonetic font (kPhoneticFontFace from resource kPhoneticFontResourceId)
// when no installed font has its face yet; true when it is installed afterwards.
bool InstallPhoneticFontWhenMissing();
