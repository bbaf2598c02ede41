/*
 * The log of a statistics run, kept in a plain edit that does not wrap, and the document that
 * saves it. AppendLog turns CR LF into the editor's newlines and GetLogText turns them back, so
 * OnSaveDocument writes CR LF lines. The document keeps no text of its own: LogView finds the
 * first log view among its views, and a save fails when there is none. SaveModified clears the
 * modified flag first, so the base check finds nothing to save.
 */
#include "analysis/views/StatFileDoc.h"

#include "analysis/views/WordAnalyzerDoc.h"
#include "engine/support/TextFileIO.h"
#include "platform/ui/text/WidgetText.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

CStatFileEditView::CStatFileEditView() : m_pEdit(new QPlainTextEdit(this)) {
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pEdit);
    // Focus given to the view goes on to the edit.
    setFocusProxy(m_pEdit);
}

void CStatFileEditView::ClearLog() {
    m_pEdit->clear();
}

void CStatFileEditView::AppendLog(const CString& text) {
    QTextDocument* document = m_pEdit->document();
    // Turning the undo stack off and on again keeps the run's lines out of it.
    document->setUndoRedoEnabled(false);
    // A cursor of its own at the end puts the lines after the last line, wherever the user's caret
    // stands.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    // The edit window holds lines, as a plain edit control holds them with CR LF.
    QString lines = ToQString(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    end.insertText(lines);
    document->setUndoRedoEnabled(true);
    // Moving the editor's caret to the end and making it visible scrolls to the lines just added.
    m_pEdit->setTextCursor(end);
    m_pEdit->ensureCursorVisible();
}

CString CStatFileEditView::GetLogText() const {
    QString text = m_pEdit->toPlainText();
    // Each newline becomes CR LF again, so "a\nb" is saved as "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQString(text);
}

CStatFileEditView* CStatFileDoc::LogView() const {
    for (CView* view : GetViews()) {
        if (auto* log = dynamic_cast<CStatFileEditView*>(view)) {
            return log;
        }
    }
    return nullptr;
}

bool CStatFileDoc::OnSaveDocument(const CString& path) {
    const CStatFileEditView* log = LogView();
    if (log == nullptr) {
        return false;
    }
    const platform::IoStatus written = CTextFileIO(log->GetLogText()).WriteFile(path);
    if (!written.IsOk()) {
        ReportDocumentSaveFailure(path, written);
        return false;
    }
    // The flag is cleared only after the write succeeded.
    SetModifiedFlag(false);
    return true;
}

bool CStatFileDoc::SaveModified() {
    SetModifiedFlag(false);
    return CDocument::SaveModified();
}
