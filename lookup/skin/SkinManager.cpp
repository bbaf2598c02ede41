/*
 * Loads a skin in three steps. LoadSkin resets the look-and-feel to built-in defaults, ParseSkin
 * hands each known top-level section of the skin XML to its Read function, and BuildSkinObjects
 * rebuilds what is derived from the result. Colours, fonts, icons and image mappings go straight
 * into the shared look-and-feel. Window skins, watermarks, dialog entries, control tips and
 * imported font ids are kept here and answered through the lookup methods. Problems gather in
 * m_problems during a load and are returned by LoadSkin, and registered dialogs reapply their skin
 * whenever the window skins they point into are replaced.
 */
#include "lookup/skin/SkinManager.h"

#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinDialog.h"
#include "lookup/skin/SkinPictures.h"
#include "lookup/skin/SkinText.h"
#include "lookup/skin/SkinXml.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/RandomAccessFile.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/AppProfile.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/WidgetText.h"

#include <cctype>
#include <cstdio>

#include <QFontDatabase>
#include <QMetaObject>

namespace {

// The colour cells of the "colourScheme" section: the look-and-feel's 30 and the dialogs' own.
constexpr char kDialogBack[] = "dialog.back";

// True when sscanf parsed a leading unsigned decimal; trailing text is ignored, so "12px" reads as
// 12.
bool ReadUnsigned(const CString& text, unsigned long& value) {
    return std::sscanf(text.GetString(), "%lu", &value) == 1;
}

// The skin folder: the path up to and including its last separator.
CString BaseOf(const CString& path) {
    // Example: "skins/blue/skin.xml" gives "skins/blue/". A name with no '/' gives an empty
    // folder, since ReverseFind returns -1 and Left(0) is empty.
    const CString normal = platform::NormalizeSeparators(path);
    return normal.Left(normal.ReverseFind('/') + 1);
}

} // namespace

CSkinManager::CSkinManager(CLookAndFeel& lookAndFeel, AppProfile* profile)
    : m_lookAndFeel(lookAndFeel), m_pProfile(profile),
      m_crDialogBack(CLookAndFeel::DefaultDialogBackColour()) {}

CSkinManager::~CSkinManager() {
    Clear();
}

std::vector<SkinProblem> CSkinManager::LoadSkin() {
    // Problems of an earlier load are dropped; this load's list is moved out to the caller at the
    // end.
    m_problems.clear();
    // Kept until every open dialog wears a window skin of this load.
    const std::vector<std::unique_ptr<CWindowSkin>> previous = std::move(m_windowSkins);
    // With the member emptied, the Clear inside ResetToDefaults finds no old skins, so dialogs are
    // reapplied only once, below.
    m_windowSkins.clear();
    ResetToDefaults();
    // An empty path never attempts a file, and the flag stays false so the built-in look stands.
    m_bSkinFileApplied = !m_strSkinPath.IsEmpty() && LoadSkinFile(m_strSkinPath);
    // A failed load that reported nothing still leaves one entry, so the caller always gets a
    // reason.
    if (!m_strSkinPath.IsEmpty() && !m_bSkinFileApplied && m_problems.empty()) {
        m_problems.push_back({m_strSkinPath, "skin", Cp936Text("皮肤文件读不出")});
    }
    BuildSkinObjects();
    // Each dialog moves to a window skin of this load while previous still owns the old ones;
    // those are destroyed only when the function returns.
    for (CSkinDialog* dialog : m_skinnedDialogs) {
        dialog->ReapplySkin();
    }
    return std::move(m_problems);
}

bool CSkinManager::LoadSkinFile(const CString& path) {
    std::unique_ptr<CSkinXmlElement> root = LoadXmlFile(path, false);
    if (!root) {
        // A file that opens and still gives no tree is no well-formed document.
        platform::RandomAccessFile file;
        const platform::IoStatus opened = file.Open(path, platform::RandomAccessFile::Mode::Read);
        // The second open only tells the two cases apart: a readable file gets the format message,
        // an unreadable one the platform's reason for the failure.
        m_problems.push_back({path, "",
                              opened.IsOk() ? Cp936Text("XML格式有误或文件过大")
                                            : platform::FailureReasonText(opened)});
        return false;
    }
    // Relative file names inside the skin resolve against the skin file's own folder.
    return ParseSkin(root.get(), BaseOf(path));
}

bool CSkinManager::ParseSkin(CSkinXmlElement* root, const CString& base) {
    // A null tree or a root not named skin fails the load; the reported element is the wrong
    // root's name, or empty when there is no root.
    if (!root || !root->HasName("skin")) {
        m_problems.push_back(
            {m_strSkinPath, root ? root->m_strName : CString(), Cp936Text("缺少根元素 <skin>")});
        return false;
    }
    if (root->Children().empty()) {
        m_problems.push_back({m_strSkinPath, root->m_strName, Cp936Text("皮肤文件中没有任何部分")});
        return false;
    }
    // Dialog entries are taken out of the tree, so the sections are walked from a copy.
    std::vector<CSkinXmlElement*> sections;
    for (const auto& child : root->Children()) {
        sections.push_back(child.get());
    }
    // Sections are read in file order, so a later section of the same kind adds to or overrides an
    // earlier one; unknown section names are skipped without a report.
    for (CSkinXmlElement* section : sections) {
        bool ok = true;
        if (section->HasName("manifest")) {
            ok = ReadManifest(*section);
        } else if (section->HasName("commandImages")) {
            ok = ReadCommandImages(*section, base);
        } else if (section->HasName("watermarks")) {
            ok = ReadWatermarks(*section, base);
        } else if (section->HasName("windowSkins")) {
            ok = ReadWindowSkins(*section, base);
        } else if (section->HasName("dialogs")) {
            ok = ReadDialogs(*section);
        } else if (section->HasName("controltips")) {
            ok = ReadControlTips(*section);
        } else if (section->HasName("fonts")) {
            ok = ReadFonts(*section, base);
        } else if (section->HasName("colourScheme")) {
            ok = ReadColourScheme(*section);
        } else if (section->HasName("commandMap") || section->HasName("tipMap")) {
            ok = ReadCommandMap(*section);
        } else if (section->HasName("menus")) {
            ok = ReadMenus(*section);
        }
        // The first failing section stops the parse. What earlier sections wrote into the
        // look-and-feel stays, and LoadSkin reports the file as not applied.
        if (!ok) {
            return false;
        }
    }
    return true;
}

void CSkinManager::Clear() {
    // Dialogs reapply against an emptied list while the old skins are still alive in previous,
    // which frees them at the end of the function.
    const std::vector<std::unique_ptr<CWindowSkin>> previous = std::move(m_windowSkins);
    m_windowSkins.clear();
    if (!previous.empty()) {
        for (CSkinDialog* dialog : m_skinnedDialogs) {
            dialog->ReapplySkin();
        }
    }
    m_dialogs.clear();
    // Fonts this manager added to the application's font database are removed, so a reload does
    // not pile up copies.
    for (const int font : m_importedFonts) {
        QFontDatabase::removeApplicationFont(font);
    }
    m_importedFonts.clear();
    m_controlTips.clear();
    m_watermarks.clear();
}

void CSkinManager::AddSkinnedDialog(CSkinDialog* dialog) {
    m_skinnedDialogs.push_back(dialog);
}

void CSkinManager::RemoveSkinnedDialog(CSkinDialog* dialog) {
    // Removes every entry holding this pointer; a dialog never added changes nothing.
    std::erase(m_skinnedDialogs, dialog);
}

void CSkinManager::ResetToDefaults() {
    Clear();
    // m_bRightToLeft is not reset here, so the check icon below is mirrored according to the
    // direction already set.
    m_strLanguage = "en";
    m_lookAndFeel.ResetSkinState();
    m_lookAndFeel.CreateFonts();
    m_lookAndFeel.CalculateColours(false);
    m_crDialogBack = CLookAndFeel::DefaultDialogBackColour();
    // The check-mark image is added only when the program's icon resource reads.
    const QImage check = ProgramIcon(kCheckIcon);
    if (!check.isNull()) {
        m_lookAndFeel.AddIcon(kCheckCommand, m_bRightToLeft ? MirrorIcon(check) : check);
    }
}

void CSkinManager::BuildSkinObjects() {
    // Runs after parsing because ReadWatermarks fills the map it reads; an unmapped or unreadable
    // name leaves a null image.
    m_coolMenuWatermark = WatermarkBitmap("CCoolMenu");
}

void CSkinManager::Report(const CSkinXmlElement& element, const CString& why) {
    m_problems.push_back({m_strSkinPath, element.m_strName, why});
}

bool CSkinManager::ReadManifest(const CSkinXmlElement& section) {
    CString type = section.AttributeText("type");
    // MakeLower changes the copy, so "Language" in any case matches; any other type leaves
    // language and direction untouched.
    if (type.MakeLower() == "language") {
        m_strLanguage = section.AttributeText("language", "en");
        // Only an exact "rtl" turns on right-to-left; a missing dir reads as "ltr".
        m_bRightToLeft = section.AttributeText("dir", "ltr") == "rtl";
        if (m_pProfile) {
            m_pProfile->WriteProfileInt("Settings", "LanguageRTL", m_bRightToLeft ? 1 : 0);
        }
    }
    return true;
}

unsigned CSkinManager::CommandIdOf(const CSkinXmlElement& element, const char* attribute) const {
    const CString value = element.AttributeText(attribute);
    // Example: "32801" gives 32801 and "12abc" gives 12; any value not starting with a digit,
    // including an empty one, goes through NameToID.
    if (!value.IsEmpty() && std::isdigit(static_cast<unsigned char>(value[0]))) {
        unsigned long number = 0;
        return ReadUnsigned(value, number) ? static_cast<unsigned>(number) : 0;
    }
    return m_lookAndFeel.NameToID(value);
}

bool CSkinManager::ReadCommandImages(const CSkinXmlElement& section, const CString& base) {
    for (const auto& child : section.Children()) {
        if (child->HasName("icon")) {
            // An icon whose command id resolves to 0 is skipped without a report.
            const unsigned id = CommandIdOf(*child);
            if (id == 0) {
                continue;
            }
            CString file;
            CString why;
            QImage icon;
            // The res and path attributes are joined into one relative name before it is resolved.
            if (ResolveSkinFile(base, child->AttributeText("res") + child->AttributeText("path"),
                                file, why)) {
                icon = LoadIconFile(file, why);
            }
            // why holds the reason from whichever step failed, the path check or the icon load.
            if (icon.isNull()) {
                Report(*child, why);
                continue;
            }
            m_lookAndFeel.AddIcon(id, m_bRightToLeft ? MirrorIcon(icon) : icon);
        } else if (child->HasName("bitmap") && !ReadMaskedBitmap(*child, base)) {
            return false;
        }
    }
    return true;
}

bool CSkinManager::ReadMaskedBitmap(const CSkinXmlElement& bitmap, const CString& base) {
    CString file;
    CString why;
    QImage strip;
    if (ResolveSkinFile(base, bitmap.AttributeText("id") + bitmap.AttributeText("path"), file,
                        why)) {
        strip = LoadBitmapFile(file, why);
    }
    // An unreadable strip is only reported; a strip that yields no 16 x 16 image fails the
    // section.
    if (strip.isNull()) {
        Report(bitmap, why);
        return true;
    }
    if (m_bRightToLeft) {
        strip = MirrorBitmap(strip);
    }
    // Pure green is the mask unless the mask attribute holds a readable colour.
    COLORREF mask = RGB(0, 255, 0);
    ReadSkinColour(bitmap.AttributeText("mask"), mask);
    const int first = m_lookAndFeel.AddMaskedStrip(strip, mask);
    if (first < 0) {
        Report(bitmap, Cp936Text("图片条中没有 16 x 16 的图像"));
        return false;
    }
    // Left to right, each image takes first plus relative; an index attribute resets relative,
    // which then counts on. Example: with first 40, an image without index, one with index 5 and
    // one without map to 40, 45 and 46. Right to left, the mirrored strip runs backwards, so
    // images count down from the last index and index attributes are ignored.
    int relative = 0;
    int fromLast = m_lookAndFeel.GetImageCount() - 1;
    for (const auto& image : bitmap.Children()) {
        if (!image->HasName("image")) {
            continue;
        }
        const CString index = image->AttributeText("index");
        if (!m_bRightToLeft && !index.IsEmpty()) {
            std::sscanf(index.GetString(), "%i", &relative);
        }
        const int absolute = m_bRightToLeft ? fromLast-- : first + relative;
        if (const unsigned id = CommandIdOf(*image, "id")) {
            m_lookAndFeel.MapImage(id, absolute);
        }
        // Aliases id1 to id9 map more commands to the same image; the first one missing or
        // resolving to 0 ends the list, so a gap skips the rest.
        for (int n = 1; n <= 9; ++n) {
            const std::string name = "id" + std::to_string(n);
            const unsigned id = CommandIdOf(*image, name.c_str());
            if (id == 0) {
                break;
            }
            m_lookAndFeel.MapImage(id, absolute);
        }
        ++relative;
    }
    return true;
}

bool CSkinManager::ReadWatermarks(const CSkinXmlElement& section, const CString& base) {
    for (const auto& child : section.Children()) {
        const CString target = child->AttributeText("target");
        const CString path = child->AttributeText("path");
        // Children that are not watermark, or lack target or path, are skipped without a report.
        if (!child->HasName("watermark") || target.IsEmpty() || path.IsEmpty()) {
            continue;
        }
        CString file;
        CString why;
        if (ResolveSkinFile(base, path, file, why)) {
            // A repeated target keeps the last file; the file is only resolved here and read later
            // by WatermarkBitmap.
            m_watermarks[target] = file;
        } else {
            Report(*child, why);
        }
    }
    return true;
}

bool CSkinManager::ReadWindowSkins(const CSkinXmlElement& section, const CString& base) {
    for (const auto& child : section.Children()) {
        if (!child->HasName("windowSkin")) {
            continue;
        }
        auto skin = std::make_unique<CWindowSkin>();
        CString why;
        // Only window skins that parse are kept, in file order, which lets later ones win in
        // FindWindowSkin.
        if (skin->Parse(*child, base, m_strLanguage, why)) {
            m_windowSkins.push_back(std::move(skin));
        } else {
            Report(*child, Cp936Text("窗口皮肤未使用：") + why);
        }
    }
    return true;
}

bool CSkinManager::ReadDialogs(CSkinXmlElement& section) {
    // Entries are collected first because DetachFromParent removes them from the children being
    // walked.
    std::vector<CSkinXmlElement*> entries;
    for (const auto& child : section.Children()) {
        if (child->HasName("dialog")) {
            entries.push_back(child.get());
        }
    }
    for (CSkinXmlElement* entry : entries) {
        const CString name = entry->AttributeText("name");
        // The map takes ownership of the detached element; a repeated name keeps the last one.
        m_dialogs[name] = entry->DetachFromParent();
    }
    return true;
}

bool CSkinManager::ReadControlTips(const CSkinXmlElement& section) {
    for (const auto& child : section.Children()) {
        if (!child->HasName("tip")) {
            continue;
        }
        // Tips whose id resolves to 0 are dropped; a repeated id keeps the last message.
        if (const unsigned id = CommandIdOf(*child)) {
            m_controlTips[id] = child->AttributeText("message");
        }
    }
    return true;
}

bool CSkinManager::ReadFonts(const CSkinXmlElement& section, const CString& base) {
    for (const auto& child : section.Children()) {
        if (child->HasName("font")) {
            const CString language = child->AttributeText("language");
            // A font tied to another language is skipped; one without a language attribute applies
            // to all.
            if (!language.IsEmpty() && language.CompareNoCase(m_strLanguage) != 0) {
                continue;
            }
            const CString name = child->AttributeText("name");
            CLookAndFeel::Font which;
            if (name.CompareNoCase("system.plain") == 0) {
                which = CLookAndFeel::Plain;
            } else if (name.CompareNoCase("system.bold") == 0) {
                which = CLookAndFeel::Bold;
            } else if (name.CompareNoCase("panel.caption") == 0) {
                which = CLookAndFeel::Caption;
            } else {
                Report(*child, Cp936Text("未知的字体 ") + name);
                continue;
            }
            int size = m_lookAndFeel.DefaultFontSize();
            // When size does not parse, the default stays. Negative sizes count by magnitude and
            // the result is at least one pixel, so "-12" gives 12 and "0" gives 1.
            std::sscanf(child->AttributeText("size").GetString(), "%i", &size);
            QFont font(ResolveFontFamily(ToQString(child->AttributeText("face"))));
            font.setPixelSize(std::max(std::abs(size), 1));
            // Any weight but "bold", in any case, gives normal weight.
            font.setWeight(child->AttributeText("weight").CompareNoCase("bold") == 0
                               ? QFont::Bold
                               : QFont::Normal);
            m_lookAndFeel.SetFont(which, font);
        } else if (child->HasName("import")) {
            CString file;
            CString why;
            if (!ResolveSkinFile(base, child->AttributeText("path"), file, why)) {
                Report(*child, why);
                continue;
            }
            // A negative id means the file did not load; good ids are remembered so Clear can
            // remove the fonts.
            const int id = QFontDatabase::addApplicationFont(
                QString::fromStdString(platform::ToDiskPath(file)));
            if (id < 0) {
                Report(*child, Cp936Text("字体文件载入失败：") + file);
            } else {
                m_importedFonts.push_back(id);
            }
        }
    }
    return true;
}

bool CSkinManager::ReadColourScheme(const CSkinXmlElement& section) {
    bool systemColourGiven = false;
    bool recalculated = false;
    for (const auto& child : section.Children()) {
        if (!child->HasName("colour")) {
            continue;
        }
        CString name = child->AttributeText("name");
        name.MakeLower();
        int cell = -1;
        // A name that matches no cell is accepted below only when it is dialog.back.
        for (int i = 0; i < CLookAndFeel::ColourCount; ++i) {
            if (name == CLookAndFeel::ColourName(static_cast<CLookAndFeel::Colour>(i))) {
                cell = i;
            }
        }
        COLORREF value = 0;
        if ((cell < 0 && name != kDialogBack) ||
            !ReadSkinColour(child->AttributeText("value"), value)) {
            Report(*child, Cp936Text("未知的颜色或颜色值：") + name);
            continue;
        }
        // The first system colour that is not a base colour recalculates the derived colours
        // before it is stored, so it and later values override the result. When only base colours
        // are given, one recalculation runs after the loop, from the values they set.
        if (name.Find("system.") >= 0) {
            systemColourGiven = true;
            if (!recalculated && name.Find(".base.") < 0) {
                m_lookAndFeel.CalculateColours(true);
                recalculated = true;
            }
        }
        if (cell >= 0) {
            m_lookAndFeel.SetColour(static_cast<CLookAndFeel::Colour>(cell), value);
        } else {
            m_crDialogBack = value;
        }
    }
    if (systemColourGiven && !recalculated) {
        m_lookAndFeel.CalculateColours(true);
    }
    return true;
}

bool CSkinManager::ReadCommandMap(const CSkinXmlElement& section) {
    for (const auto& child : section.Children()) {
        if (!child->HasName("command") && !child->HasName("control")) {
            continue;
        }
        unsigned long code = 0;
        // A command or control without a numeric code fails the section, and with it the skin
        // load.
        if (!ReadUnsigned(child->AttributeText("code"), code)) {
            Report(*child, Cp936Text("code 不是数字：") + child->AttributeText("code"));
            return false;
        }
        m_lookAndFeel.NameCommand(child->AttributeText("id"), static_cast<unsigned>(code));
    }
    return true;
}

bool CSkinManager::ReadMenus(const CSkinXmlElement& section) {
    for (const auto& child : section.Children()) {
        // An unnamed menu fails the load; menus are only checked here, not stored.
        if (child->HasName("menu") && child->AttributeText("name").IsEmpty()) {
            Report(*child, Cp936Text("菜单没有名称"));
            return false;
        }
    }
    return true;
}

CWindowSkin* CSkinManager::FindWindowSkin(const CString& name, const CString& suffix) const {
    // Both '|' delimiters keep "CFoo" from matching a target "|CFooBar|". Walking in reverse lets
    // later skins of the file win.
    const CString key = "|" + name + suffix + "|";
    for (auto skin = m_windowSkins.rbegin(); skin != m_windowSkins.rend(); ++skin) {
        if ((*skin)->Targets().Find(key) >= 0) {
            return skin->get();
        }
    }
    return nullptr;
}

CString CSkinManager::ClassNameOf(const QMetaObject* metaObject) {
    const CString name(metaObject->className());
    const int colons = name.ReverseFind(':');
    // Example: "lookup::CFoo" gives "CFoo"; a name without ':' comes back whole.
    return colons >= 0 ? name.Mid(colons + 1) : name;
}

CWindowSkin* CSkinManager::FindWindowSkinForClass(const QMetaObject* metaObject) const {
    // Example: for CFoo derived from QDialog the keys tried are CFoo.Basic, CFoo.Tabbed and CFoo,
    // then QDialog.Basic and so on up to the root, so the most derived class wins.
    for (const QMetaObject* type = metaObject; type; type = type->superClass()) {
        for (const char* suffix : {".Basic", ".Tabbed", ""}) {
            if (CWindowSkin* skin = FindWindowSkin(ClassNameOf(type), suffix)) {
                return skin;
            }
        }
    }
    return nullptr;
}

CString CSkinManager::WatermarkPath(const CString& name) const {
    const auto found = m_watermarks.find(name);
    return found == m_watermarks.end() ? CString() : found->second;
}

QImage CSkinManager::WatermarkBitmap(const CString& name) const {
    const auto found = m_watermarks.find(name);
    // The file is read again on every call.
    return found == m_watermarks.end() ? QImage() : OpenBitmap(found->second);
}

QImage CSkinManager::OpenBitmap(const CString& path) const {
    if (path.IsEmpty()) {
        return {};
    }
    // Errors are discarded; callers only see a null image.
    CString why;
    return LoadBitmapFile(path, why);
}

CString CSkinManager::ControlTip(unsigned controlId) const {
    const auto found = m_controlTips.find(controlId);
    return found == m_controlTips.end() ? CString() : found->second;
}
