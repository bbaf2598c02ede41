#pragma once

#include "platform/base/archive/ColorRef.h"
#include "web/views/LivePageView.h"
#include "web/views/ModelSearch.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
struct NMCOMBOEXECUTE;

// The edit view of a web document (template 133 in edit mode): the page in design mode, edited
// through the page's editing commands (bold, alignment, lists, links, pictures, sub- and
// superscript, font name, size and colour), with find and replace on the page's model. The page
// pushes its selection and changes; after each push the view reads the editing states once
// (without waiting) for the update handlers, the check marks and the font boxes. A user's edit
// sets the document's modified flag; an annotation does not.
class CMyHtmlEditView : public LivePageView {
    Q_OBJECT

public:
    explicit CMyHtmlEditView(MainAppServices& app);
    ~CMyHtmlEditView() override;

    void OnInitialUpdate() override;

    // The editing states the page reported last.
    struct EditingStates {
        bool designMode = false;
        std::map<std::string, bool> latched; // by command name
        std::map<std::string, bool> enabled;
        CString fontName;
        int fontSize = 0; // 0: unknown or mixed
        std::optional<COLORREF> foreColor;
    };
    const EditingStates& GetStates() const { return m_states; }
    // Runs a command of the page's editor (with a value); false when the page did not answer.
    bool ExecCommand(const char* name, const QString& value = {});
    // Reads the editing states now and waits for them (tests; the view itself never waits).
    bool RefreshStates();

    int m_bDesignMode = 0;
    bool m_bFirstCompletion = true;
    bool m_bFirstNavigation = true;

    // Commands.
    void OnFormatCommand(UINT id);
    void OnUpdateFormatCommand(CCmdUI* cmdUI);
    void OnToggleBrowseMode();
    void OnFontName(const CString& name);
    void OnFontSize(const CString& text);
    void OnFontColor();
    void OnEditReplace();
    void OnEditFind();

protected:
    void OnNavigateComplete(const QUrl& url, bool ok) override;
    void OnTitleChange(const QString& title) override;

private:
    void SetDesignMode(bool on);
    // Asks the page for its editing states; the answer comes through the event loop.
    void QueryStates();
    void OnStatesAnswered(const QString& json);
    void ApplyStates(const QString& json);
    // The font boxes follow the selection.
    void UpdateFontCombos();
    QComboBox* FrameCombo(UINT id) const;
    void ConnectFontBoxes();

    // What the find and replace dialog searches: the page's model. A replacement is the user's
    // edit (the document becomes modified); replace all ends the dialog.
    class DialogSearch : public platform::TextSearchTarget {
    public:
        explicit DialogSearch(CMyHtmlEditView& view) : view_(view) {}
        bool FindNext(std::u16string_view text, const platform::SearchOptions& options) override;
        bool ReplaceSelection(std::u16string_view text, std::u16string_view replacement,
                              const platform::SearchOptions& options) override;
        int ReplaceAll(std::u16string_view text, std::u16string_view replacement,
                       const platform::SearchOptions& options,
                       platform::ReplaceMonitor* monitor) override;

    private:
        CMyHtmlEditView& view_;
    };

    void SetModified();

    EditingStates m_states;
    bool m_bQuerying = false;
    bool m_bQueryAgain = false;
    bool m_bBoxesConnected = false;
    ModelSearch m_search;
    DialogSearch m_dialogSearch{*this};
    // Held while this view lives; the page's answers check it before calling back.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
