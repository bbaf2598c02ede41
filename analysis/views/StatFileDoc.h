#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/View.h"
#include "seams/SourceView.h"

class QPlainTextEdit;

// The log of a multi-file statistics run: a plain edit window whose text is the log. The run
// appends each file's line at the end; the user may edit and save it.
class CStatFileEditView : public CView, public SourceView {
    Q_OBJECT

public:
    CStatFileEditView();

    CView* GetView() override { return this; }

    void ClearLog();
    // Inserts the text after the last line and shows it; not undoable.
    void AppendLog(const CString& text);
    CString GetLogText() const;

private:
    QPlainTextEdit* m_pEdit;
};

// The document of a statistics window (template 130). Its text lives in its log view; closing it
// never asks to save, and "另存为" writes the log as it stands.
class CStatFileDoc : public CDocument {
public:
    // Writes the log (temporary file, then rename); a failure is reported and gives false.
    bool OnSaveDocument(const CString& path) override;
    bool SaveModified() override;

private:
    CStatFileEditView* LogView() const;
};
