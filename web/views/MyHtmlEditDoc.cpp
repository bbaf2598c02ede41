#include "web/views/MyHtmlEditDoc.h"

#include "analysis/MainAppServices.h"

CMyHtmlEditDoc::CMyHtmlEditDoc(MainAppServices& app) : m_app(app) {}

bool CMyHtmlEditDoc::OnOpenDocument(const CString& path) {
    if (!m_app.m_bWebEditMode) {
        return true;
    }
    return CDocument::OnOpenDocument(path);
}
