#pragma once

#include "lookup/skin/WindowSkin.h"
#include "platform/base/archive/ColorRef.h"
#include "platform/base/text/String.h"

#include <map>
#include <memory>
#include <vector>

#include <QImage>

class AppProfile;
class CLookAndFeel;
class CSkinXmlElement;
class QMetaObject;
class QWidget;

// One thing of a skin that was left out, and why: a section that failed, a window skin that was
// discarded or an item (picture, font, colour...) that was skipped. The look-up program writes
// them to its trace log; the user sees nothing.
struct SkinProblem {
    CString file;    // the skin file
    CString element; // the section or element concerned
    CString why;
};

// The look-up program's one skin object. It resets the look to built-in defaults, reads the skin
// file section by section, writes the colours, fonts and command images it defines into the
// look-and-feel, and answers the rest of the program: which window skin a window gets, which
// bitmap stands behind a named panel part, which colour dialog backgrounds take, and how a
// dialog's texts are replaced or recorded for translators.
class CSkinDialog;

class CSkinManager {
public:
    // The check mark's picture (the program's icon 32805) is the image of command 32801.
    static constexpr unsigned kCheckIcon = 32805;
    static constexpr unsigned kCheckCommand = 32801;

    // profile may be null (no profile: its values read as their defaults and nothing is written).
    CSkinManager(CLookAndFeel& lookAndFeel, AppProfile* profile);
    ~CSkinManager();
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // The absolute file name of the skin, empty for none.
    void SetSkinPath(const CString& path) { m_strSkinPath = path; }
    const CString& GetSkinPath() const { return m_strSkinPath; }
    // The installation folder (ending with '/'), where "Dialog.xml" is recorded.
    void SetInstallationFolder(const CString& folder) { m_strInstallationFolder = folder; }

    // Built-in defaults, then the skin file when one is set, then the objects built from it.
    // Returns what was left out, one entry each.
    std::vector<SkinProblem> LoadSkin();
    // Whether the last LoadSkin applied the skin file; false: the built-in look stands.
    bool SkinFileApplied() const { return m_bSkinFileApplied; }
    bool LoadSkinFile(const CString& path);
    bool ParseSkin(CSkinXmlElement* root, const CString& base);
    void ResetToDefaults();
    void Clear();
    void BuildSkinObjects();

    // The first window skin whose targets hold "|name suffix|"; later skins of the file come
    // first.
    CWindowSkin* FindWindowSkin(const CString& name, const CString& suffix = CString()) const;
    // For the class and then each base class (namespaces cut), with the suffixes ".Basic",
    // ".Tabbed" and "", the first window skin found.
    CWindowSkin* FindWindowSkinForClass(const QMetaObject* metaObject) const;
    int WindowSkinCount() const { return static_cast<int>(m_windowSkins.size()); }
    // The skinned dialogs that exist point into the window skins: a load or a clear gives each
    // its new window skin before the old ones go. Each dialog adds itself while it lives.
    void AddSkinnedDialog(CSkinDialog* dialog);
    void RemoveSkinnedDialog(CSkinDialog* dialog);

    // The watermark bitmap of a name (a null image when unmapped or unreadable) and its file.
    QImage WatermarkBitmap(const CString& name) const;
    CString WatermarkPath(const CString& name) const;
    // A bitmap file; a null image for an empty name or a file that does not read.
    QImage OpenBitmap(const CString& path) const;
    // A command id: a value beginning with a digit is read as a decimal number, any other value
    // is a command name (0 when unknown).
    unsigned CommandIdOf(const CSkinXmlElement& element, const char* attribute = "id") const;

    // Applies the skin's texts to a dialog whose controls are the children of client, or, with
    // the profile value "DialogScan" set, records the dialog in "Dialog.xml" instead. An empty
    // name takes the dialog's class name; iconId not 0 sets the window icon; withTips gives the
    // controls their control tips. False when nothing was applied or recorded.
    bool TranslateDialog(const CString& name, QWidget* dialog, QWidget* client, unsigned iconId,
                         bool withTips);

    CLookAndFeel& LookAndFeel() const { return m_lookAndFeel; }
    COLORREF DialogBackColour() const { return m_crDialogBack; }
    // The owner-drawn menus' watermark ("CCoolMenu"), rebuilt after every load.
    const QImage& CoolMenuWatermark() const { return m_coolMenuWatermark; }
    CString ControlTip(unsigned controlId) const;

    const CString& Language() const { return m_strLanguage; }
    bool RightToLeft() const { return m_bRightToLeft; }
    void SetRightToLeft(bool rightToLeft) { m_bRightToLeft = rightToLeft; }

    // The class name of a meta-object without its namespaces.
    static CString ClassNameOf(const QMetaObject* metaObject);

private:
    bool ReadManifest(const CSkinXmlElement& section);
    bool ReadCommandImages(const CSkinXmlElement& section, const CString& base);
    bool ReadMaskedBitmap(const CSkinXmlElement& bitmap, const CString& base);
    bool ReadWatermarks(const CSkinXmlElement& section, const CString& base);
    bool ReadWindowSkins(const CSkinXmlElement& section, const CString& base);
    bool ReadDialogs(CSkinXmlElement& section);
    bool ReadControlTips(const CSkinXmlElement& section);
    bool ReadFonts(const CSkinXmlElement& section, const CString& base);
    bool ReadColourScheme(const CSkinXmlElement& section);
    bool ReadCommandMap(const CSkinXmlElement& section);
    bool ReadMenus(const CSkinXmlElement& section);
    bool RecordDialog(const CString& name, const CString& cookie, QWidget* dialog,
                      const std::vector<QWidget*>& controls);
    void Report(const CSkinXmlElement& element, const CString& why);

    CLookAndFeel& m_lookAndFeel;
    AppProfile* m_pProfile;
    CString m_strSkinPath;
    CString m_strInstallationFolder;
    CString m_strLanguage = "en";
    bool m_bRightToLeft = false;
    std::vector<std::unique_ptr<CWindowSkin>> m_windowSkins; // in file order; the last wins
    std::vector<CSkinDialog*> m_skinnedDialogs;
    std::map<CString, CString> m_watermarks; // target -> bitmap file
    std::map<CString, std::unique_ptr<CSkinXmlElement>> m_dialogs;
    std::map<unsigned, CString> m_controlTips;
    std::vector<int> m_importedFonts; // ids in the application's font database
    COLORREF m_crDialogBack;
    QImage m_coolMenuWatermark;
    std::vector<SkinProblem> m_problems; // of the load in progress
    bool m_bSkinFileApplied = false;
};
