#include "engine/support/FontInstaller.h"

#include "platform/base/files/WholeFile.h"
#include "resources/fonts/PhoneticFontData.h"
#include "tests/support/TemporaryFolder.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <fontconfig/fcfreetype.h>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string ReadFile(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path.c_str(), bytes).IsOk()) << path;
    return bytes;
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Each test gets a user data folder (and font cache) of its own, and fontconfig reads its
// configuration again so that it searches that folder.
class FontInstallerTest : public ::testing::Test {
protected:
    FontInstallerTest() { FcInitReinitialize(); }
    ~FontInstallerTest() override { FcInitReinitialize(); }

    std::string FontsFolder() const { return folder_ / "data/fonts/"; }

    TemporaryFolder folder_;
    ScopedEnvironment dataHome_{"XDG_DATA_HOME", folder_ / "data"};
    ScopedEnvironment cacheHome_{"XDG_CACHE_HOME", folder_ / "cache"};
};

TEST_F(FontInstallerTest, InstallsThePhoneticFontForTheUserAndThisProcess) {
    CFontInstaller installer;
    EXPECT_EQ(installer.GetFontsFolder(), FontsFolder().c_str());
    ASSERT_FALSE(CFontInstaller::IsFontPresent(kPhoneticFontFace));

    installer.AddFont(kPhoneticFontFace, kPhoneticFontResourceId, kFontResourceType);
    ASSERT_EQ(installer.GetFonts().size(), 1U);
    EXPECT_FALSE(installer.GetFonts()[0]->m_bPresentBefore);
    EXPECT_TRUE(installer.InstallAll());

    const std::string target = FontsFolder() + "ReZuredoro.ttf";
    EXPECT_EQ(ReadFile(target),
              std::string(reinterpret_cast<const char*>(kPhoneticFontData), kPhoneticFontDataSize));
    EXPECT_TRUE(CFontInstaller::IsFontPresent("ReZuredoro"));
    EXPECT_FALSE(CFontInstaller::IsFontPresent("rezuredoro")); // family names compare exactly
    CString valueName;
    CString file;
    ASSERT_TRUE(FindFontRegistryEntry("REZUREDORO", valueName, file));
    EXPECT_EQ(valueName, "ReZuredoro");
    EXPECT_EQ(file, target.c_str());
    EXPECT_FALSE(installer.InstallFont(kPhoneticFontFace)); // installed already

    // A fresh configuration, as a later process reads it, finds the font in the user's folder.
    FcInitReinitialize();
    EXPECT_TRUE(CFontInstaller::IsFontPresent(kPhoneticFontFace));
    CFontInstaller later;
    later.AddFont(kPhoneticFontFace, kPhoneticFontResourceId, kFontResourceType);
    EXPECT_TRUE(later.GetFonts()[0]->m_bPresentBefore);
    EXPECT_FALSE(later.InstallAll());
}

TEST_F(FontInstallerTest, InstallsNothingItNeedNotOrCannot) {
    CFontInstaller installer;
    installer.AddFont("Missing Resource", 1, kFontResourceType);
    installer.AddFont("Missing Resource", kPhoneticFontResourceId, kFontResourceType);
    installer.AddFont("DejaVu Sans", kPhoneticFontResourceId, kFontResourceType);
    ASSERT_EQ(installer.GetFonts().size(), 2U); // the second listing of a face is ignored
    EXPECT_FALSE(installer.GetFonts()[0]->m_bPresentBefore);
    EXPECT_TRUE(installer.GetFonts()[1]->m_bPresentBefore);

    EXPECT_FALSE(installer.InstallFont("Missing Resource"));
    EXPECT_FALSE(installer.InstallFont("DejaVu Sans"));
    EXPECT_FALSE(installer.InstallFont("Not Listed"));
    EXPECT_FALSE(installer.InstallAll());
    EXPECT_FALSE(std::filesystem::exists(FontsFolder()));
    CString valueName;
    CString file;
    EXPECT_FALSE(FindFontRegistryEntry("Not A Font Family", valueName, file));
}

// A font whose family carries a style word after the face name is still found by the face name
// alone. fontconfig renames the phonetic font's family to "ReZuredoro Bold" while it scans the
// file, which it then lists for this process only.
TEST_F(FontInstallerTest, AFamilyThatBeginsWithTheFaceNameMatchesIt) {
    static constexpr const char* kRenameOnScan = R"(<?xml version="1.0"?>
<fontconfig>
  <match target="scan">
    <test name="family"><string>ReZuredoro</string></test>
    <edit name="family" mode="assign" binding="same"><string>ReZuredoro Bold</string></edit>
  </match>
</fontconfig>)";
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(
        FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kRenameOnScan), FcTrue));
    const std::string file = folder_ / "ReZuredoro Bold.ttf";
    ASSERT_TRUE(
        CFontInstaller::ExtractFont(file.c_str(), kPhoneticFontResourceId, kFontResourceType));
    ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())));
    ASSERT_TRUE(CFontInstaller::IsFontPresent("ReZuredoro Bold"));

    CString valueName;
    CString fontFile;
    ASSERT_TRUE(FindFontRegistryEntry(kPhoneticFontFace, valueName, fontFile));
    EXPECT_EQ(valueName, "ReZuredoro Bold");
    EXPECT_EQ(fontFile, file.c_str());
    EXPECT_FALSE(FindFontRegistryEntry("ReZuredoro Bold Italic", valueName, fontFile));
}

// The programs add the phonetic font to their own font list from memory at start, as Qt adds an
// application font: fontconfig then lists it with a file name that is no file. The font is still
// missing for other processes (the web engine's pages), so the installation goes ahead.
TEST_F(FontInstallerTest, AFontThisProcessAddedFromMemoryIsNotInstalled) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, kPhoneticFontData,
                                 static_cast<FT_Long>(kPhoneticFontDataSize), 0, &face),
              0);
    FcPattern* pattern = FcFreeTypeQueryFace(
        face, reinterpret_cast<const FcChar8*>(":memory/ReZuredoro"), 0, nullptr);
    ASSERT_NE(pattern, nullptr);
    // Adding a file that does not exist makes the application set, as Qt makes it.
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(":/non-existent"));
    FcFontSet* application = FcConfigGetFonts(nullptr, FcSetApplication);
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(FcFontSetAdd(application, pattern));

    EXPECT_FALSE(CFontInstaller::IsFontPresent(kPhoneticFontFace));
    CString valueName;
    CString file;
    EXPECT_FALSE(FindFontRegistryEntry(kPhoneticFontFace, valueName, file));
    EXPECT_TRUE(InstallPhoneticFontWhenMissing());
    EXPECT_TRUE(std::filesystem::is_regular_file(FontsFolder() + "ReZuredoro.ttf"));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// A home whose fonts folder cannot be made (read-only, or, as here for any user, under a file)
// still gives this process the font, from the runtime folder.
TEST_F(FontInstallerTest, AFontsFolderThatCannotBeMadeLeavesTheFontToThisProcess) {
    ASSERT_TRUE(platform::WriteWholeFile((folder_ / "home").c_str(), "a file").IsOk());
    ScopedEnvironment dataHome("XDG_DATA_HOME", folder_ / "home/data");
    ScopedEnvironment runtime("QUORIN_RUNTIME_DIR", folder_ / "runtime");
    ASSERT_FALSE(CFontInstaller::IsFontPresent(kPhoneticFontFace));
    EXPECT_TRUE(InstallPhoneticFontWhenMissing());
    EXPECT_TRUE(CFontInstaller::IsFontPresent(kPhoneticFontFace));
    EXPECT_EQ(ReadFile(folder_ / "runtime/ReZuredoro.ttf"),
              std::string(reinterpret_cast<const char*>(kPhoneticFontData), kPhoneticFontDataSize));
}

// Decodes the first UTF-8 sequence of text (the table's symbols lie below U+0800).
char32_t FirstCodePoint(const std::string& text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80 || text.size() < 2) {
        return lead;
    }
    return ((lead & 0x1FU) << 6) | (static_cast<unsigned char>(text[1]) & 0x3FU);
}

// The phonetic font draws at each phonetic code the IPA symbol of the code's first row in the
// code table.
TEST(PhoneticFontTest, DrawsEachCodeWithTheGlyphOfItsSymbol) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, kPhoneticFontData,
                                 static_cast<FT_Long>(kPhoneticFontDataSize), 0, &face),
              0);
    EXPECT_STREQ(face->family_name, kPhoneticFontFace);

    const std::string codes = "BA'!<?>RTUDKFWHVYLMNOPZSQuJXCE\\=g~"; // each code once
    std::string seen;
    std::ifstream table(QUORIN_SOURCE_DIR "/resources/phonetic/ipa-codes.tsv");
    ASSERT_TRUE(table.is_open());
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // A backslash before the code takes it literally.
        const std::size_t codeAt = line[0] == '\\' ? 1 : 0;
        const char code = line[codeAt];
        const std::size_t symbolAt = line.find('\t') + 1;
        if (codes.find(code) == std::string::npos || seen.find(code) != std::string::npos) {
            continue; // a further spelling of a code, or a spelling stored as a plain letter
        }
        seen += code;
        SCOPED_TRACE(line);
        const FT_UInt glyph = FT_Get_Char_Index(face, FirstCodePoint(line.substr(symbolAt)));
        EXPECT_NE(glyph, 0U);
        EXPECT_EQ(FT_Get_Char_Index(face, static_cast<unsigned char>(code)), glyph);
    }
    EXPECT_EQ(seen.size(), codes.size());
    // A character that is no code keeps its own glyph.
    EXPECT_NE(FT_Get_Char_Index(face, 'b'), FT_Get_Char_Index(face, 'B'));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
