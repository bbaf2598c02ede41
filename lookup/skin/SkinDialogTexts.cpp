// The skin's dialog texts: TranslateDialog applies a "dialogs" entry to a dialog, or records the
// dialog in "Dialog.xml" for translators.
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "lookup/skin/SkinPictures.h"
#include "lookup/skin/SkinText.h"
#include "lookup/skin/SkinXml.h"
#include "platform/base/files/AppendFile.h"
#include "platform/base/files/Path.h"
#include "platform/ui/app/AppProfile.h"
#include "platform/ui/text/WidgetText.h"
#include "platform/ui/widgets/DialogItem.h"

#include <QComboBox>
#include <QPixmap>
#include <QWidget>

namespace {

// The controls of a dialog: the widgets directly inside its client area, in the order of the
// client's children.
std::vector<QWidget*> DialogControls(QWidget* client) {
    // Only direct widget children count. The index of each control pairs it with the entry at the
    // same position.
    std::vector<QWidget*> controls;
    for (QObject* child : client->children()) {
        if (child->isWidgetType()) {
            controls.push_back(static_cast<QWidget*>(child));
        }
    }
    return controls;
}

CString ClassNameOfControl(const QWidget* control) {
    return FromQString(ControlClassName(control));
}

} // namespace

// Tips from ControlTip are set first; a tip in the dialog's entry then replaces them.
bool CSkinManager::TranslateDialog(const CString& name, QWidget* dialog, QWidget* client,
                                   unsigned iconId, bool withTips) {
    if (iconId != 0) {
        QIcon icon = m_lookAndFeel.GetCommandIcon(iconId);
        if (icon.isNull()) {
            const QImage picture = ProgramIcon(iconId);
            if (!picture.isNull()) {
                icon = QIcon(QPixmap::fromImage(picture));
            }
        }
        if (!icon.isNull()) {
            dialog->setWindowIcon(icon);
        }
    }
    const CString dialogName = name.IsEmpty() ? ClassNameOf(dialog->metaObject()) : name;
    const std::vector<QWidget*> controls = DialogControls(client);
    CString cookie;
    for (QWidget* control : controls) {
        if (withTips) {
            const CString tip = ControlTip(ControlIdOf(control));
            if (!tip.IsEmpty()) {
                control->setToolTip(ToQString(tip));
            }
        }
        // The cookie is the first two letters of each control's class name, in order; class names
        // starting with "St" and "Bu" give "StBu". An entry applies only when its cookie matches,
        // so a dialog whose controls changed stays untranslated.
        cookie += ClassNameOfControl(control).Left(2);
    }
    // With the DialogScan profile setting nonzero, the dialog is recorded instead, and the result
    // is whether the append succeeded.
    if (m_pProfile && m_pProfile->GetProfileInt("", "DialogScan", 0) != 0) {
        return RecordDialog(dialogName, cookie, dialog, controls);
    }
    const auto found = m_dialogs.find(dialogName);
    if (found == m_dialogs.end() || found->second->AttributeText("cookie") != cookie) {
        return false;
    }
    const CSkinXmlElement& entry = *found->second;
    const CString caption = entry.AttributeText("caption");
    if (!caption.IsEmpty()) {
        dialog->setWindowTitle(ToQString(caption));
    }
    // Entries that are not control elements are skipped without using up a control; entries beyond
    // the last control are ignored.
    size_t next = 0;
    for (const auto& element : entry.Children()) {
        if (!element->HasName("control") || next >= controls.size()) {
            continue;
        }
        QWidget* control = controls[next++];
        const CString className = ClassNameOfControl(control);
        if (m_bRightToLeft) {
            // Edits keep left-to-right text; children would inherit the dialog's direction.
            control->setLayoutDirection(className.Left(2) == "Ed" ? Qt::LeftToRight
                                                                  : Qt::RightToLeft);
        }
        const CString tip = element->AttributeText("tip");
        if (withTips && !tip.IsEmpty()) {
            control->setToolTip(ToQString(tip));
        }
        CString text = element->AttributeText("caption");
        // "{n}" in a caption stands for a line break.
        ReplaceAll(text, "{n}", "\n");
        if (text.IsEmpty()) {
            continue;
        }
        // A combo box's caption lists its items separated by "|". They are applied only when their
        // count equals the box's item count.
        if (className.Left(2) == "Co") {
            auto* combo = qobject_cast<QComboBox*>(control);
            std::vector<CString> items;
            SplitText(text, "|", items, true);
            if (combo && combo->count() == static_cast<int>(items.size())) {
                for (int i = 0; i < combo->count(); ++i) {
                    combo->setItemText(i, ToQString(items[static_cast<size_t>(i)]));
                }
            }
        } else {
            // The first underscore becomes the mnemonic marker "&", reversing what RecordDialog
            // writes.
            const int underscore = text.Find('_');
            if (underscore >= 0) {
                text.SetAt(underscore, '&');
            }
            SetControlText(control, ToQString(text));
        }
    }
    return true;
}

// Only Static or Button controls with text get a caption; every other control gets an empty
// element that holds its place. Each block ends with a blank CRLF line and is appended to
// Dialog.xml in the installation folder.
bool CSkinManager::RecordDialog(const CString& name, const CString& cookie, QWidget* dialog,
                                const std::vector<QWidget*>& controls) {
    CString block = "<dialog name=\"" + name + "\" cookie=\"" + cookie + "\" caption=\"" +
                    FromQString(dialog->windowTitle()) + "\">\r\n";
    for (QWidget* control : controls) {
        const CString className = ClassNameOfControl(control);
        CString text = FromQString(ControlText(control));
        if ((ContainsNoCase(className, "Static") >= 0 ||
             ContainsNoCase(className, "Button") >= 0) &&
            !text.IsEmpty()) {
            // "&" becomes "_" and quotes become &quot; so that the text fits in an attribute.
            ReplaceAll(text, "&", "_");
            ReplaceAll(text, "\"", "&quot;");
            block += "\t<control caption=\"" + text + "\"/>\r\n";
        } else {
            block += "\t<control/>\r\n";
        }
    }
    block += "</dialog>\r\n\r\n";
    return platform::AppendToFile(platform::JoinPath(m_strInstallationFolder, "Dialog.xml"),
                                  block.view())
        .IsOk();
}
