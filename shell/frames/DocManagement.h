#pragma once

#include "platform/ui/documents/DocManager.h"
#include "platform/ui/documents/DocTemplate.h"

#include <functional>
#include <vector>

// True when the name's extension (from its last '.', empty without one) equals, ignoring case,
// one of the ';'-separated extensions of the list (".rtf;.txt;").
bool ExtensionListMatches(const CString& extensions, const CString& name);
// The path with its links and "." and ".." resolved as far as it exists; an address as it is.
CString CanonicalName(const CString& name);

// The main program's document manager: each template claims a list of extensions, a file already
// open (the same file, by its canonical path) is activated instead of opened again, and New opens
// a text document without asking.
class CMultiExtDocManager : public CDocManager {
public:
    CDocument* OpenDocumentFile(const CString& path) override;
    void OnFileNew() override;
};

// A template of the main program. Before it makes a document it checks that every class its
// document window needs is built (requiredClasses names them, by the current mode): a missing
// one is named in one message ("提示") and nothing is made.
class CMainDocTemplate : public CMultiDocTemplate {
public:
    CMainDocTemplate(UINT resourceId, CString documentString, CString documentClass,
                     std::function<std::vector<CString>()> requiredClasses);

    CDocument* OpenDocumentFile(const CString& path, bool makeVisible = true) override;
    // The first class of the template that is not built; empty when all are.
    CString MissingClass() const;

private:
    std::function<std::vector<CString>()> m_requiredClasses;
};
