#pragma once

#include "analysis/core/TextFileFormat.h"
#include "analysis/views/LoadWaitDialog.h"
#include "platform/base/files/IoStatus.h"
#include "platform/base/text/String.h"
#include "platform/ui/documents/Document.h"

#include <chrono>
#include <string>
#include <utility>

class CSourceRichEditView;

// "无法保存文件 <path>：<reason>" as an error message box.
void ReportDocumentSaveFailure(const CString& path, const platform::IoStatus& status);

// The document of a text window (".rtf", plain texts and the subtitle formats). It keeps no text of
// its own: the text lives in the source view's buffer. ".rtf" files are read and written as rich
// text; any other file as plain text in the encoding it was read in, with its byte-order mark.
// Every save asks whether to write rich or plain text. A plain text of a quarter of a megabyte or
// more (or one whose size is not known before it is read) is read on a worker and loads under the
// wait dialog (CLoadWaitDlg), whose time runs from before the read; its Stop opens nothing and says
// so in the main window's status bar. A plain-text save runs under the same dialog.
class CWordAnalyzerDoc : public CDocument {
public:
    CWordAnalyzerDoc() = default;

    bool OnOpenDocument(const CString& path) override;
    // Writes the whole text as plain text (temporary file, then rename) under the wait dialog; a
    // failure is reported and the document stays modified, a stop writes nothing.
    bool OnSaveDocument(const CString& path) override;
    bool DoSave(const CString& path, bool replace = true) override;
    bool SaveWithType(const CString& path, bool richText);

    const PlainTextFormat& GetPlainTextFormat() const { return m_format; }
    // The clock of the load's and the save's wait dialog, for tests that move it by hand.
    void SetLoadWaitClock(CLoadWaitDlg::Clock clock) { m_loadWaitClock = std::move(clock); }

private:
    CSourceRichEditView* SourceView() const;

    PlainTextFormat m_format;
    CLoadWaitDlg::Clock m_loadWaitClock = std::chrono::steady_clock::now;
};
