#pragma once

#include "lookup/results/views/WebBrowserCtrl.h"

#include <optional>

#include <QUrl>

class CDictFile;
class CDictManager;
class CResultTemplate;
class LookupViewHost;

// The look-up window's local result view: shows each look-up's page in the body of the template's
// page, handles the page's links (speak, look up, web addresses to the desktop's browser), copies
// the selection with Ctrl+C, leaves Escape to its window and offers menu 130 on a right click.
//
// The page's own scripts are off, so nothing of a template or an explanation runs; the program's
// setter runs in its own world. A page set while the view loads (the template at start-up) is put
// in when the load ends, the latest one winning.
class CResultView : public CWebBrowserCtrl {
public:
    explicit CResultView(LookupViewHost& host, QWidget* parent = nullptr);
    ~CResultView() override;

    // Stores the page (code page 936) and puts it into the body on the GUI thread; from a worker
    // it returns once that is done.
    void SetResultHtml(const CString& html);
    // The page put into the body (code page 936) while the view still shows the page it was put
    // into; nothing while it is still to be put in or the view went on to another page.
    std::optional<CString> ShownResult() const;
    // The selected text of the page in code page 936; empty without a selection.
    CString GetSelectedText() const;
    // Puts the selected text on the clipboard as plain text; without a selection the clipboard
    // stays as it was.
    void CopySelection();
    // Menu 130 at a screen position; the chosen command runs (OnCommand).
    void ShowContextMenu(const QPoint& globalPosition);
    // Runs the view's commands 32788 to 32791; false for any other id.
    bool OnCommand(unsigned id);

    bool OnBeforeNavigate(const CString& url, const CString& targetFrameName,
                          const unsigned char* postData, int postDataSize,
                          const CString& headers) override;
    void OnDocumentComplete(const CString& url) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Puts the stored page into the body, or keeps it for the end of the load.
    void OnSetResultHtml();

    LookupViewHost& m_host;
    CString m_page;
    // The page's address when the stored page was put into it.
    QUrl m_shownAt;
    bool m_pending = false;
};

// Shows one system dictionary's entry of the word in the view (the index panel's display); false
// when the dictionary has no entry of exactly that word.
bool ShowIndexEntry(CResultView& view, CDictManager& manager, const CResultTemplate& resultTemplate,
                    CDictFile& dictionary, const CString& word);
