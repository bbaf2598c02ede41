#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

#include <QWidget>

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CObject;

// What a frame needs to create its views: the view class by name, the document the views show and
// the document's template.
struct CCreateContext {
    CString m_viewClass;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

// A window that shows a document. Commands reach the view first, then its document (and through
// it the document's template). A view lives in a child frame, or inside another widget (a page of
// another view); either way it is attached to its document until it is destroyed, and the
// document is deleted with its last view.
class CView : public QWidget, public CCmdTarget {
public:
    CView();
    ~CView() override;

    // Creates the view as a child of parent and attaches it to the context's document. Returns
    // false when the view refuses to be created (OnCreate).
    bool Create(QWidget* parent, CCreateContext* context);

    CDocument* GetDocument() const { return m_pDocument; }
    // The nearest frame around the view, or null.
    CFrameWnd* GetParentFrame() const;

    // Once after the frame (or the owner of the page) has built everything; the base calls
    // OnUpdate(null, 0, null).
    virtual void OnInitialUpdate();
    // The document changed; the base repaints.
    virtual void OnUpdate(CView* sender, long hint, CObject* hintObject);
    // The view became (activate) or stopped being the active view of its frame, or its frame
    // was activated or deactivated (then both views are this one).
    virtual void OnActivateView(bool activate, CView* activateView, CView* deactiveView);

    // Own handlers, then the document's route.
    bool OnCmdMsg(CommandMessage& message) override;

protected:
    // After the view's window exists and before it is attached; false makes Create fail.
    virtual bool OnCreate(CCreateContext* context);

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

// The view around a widget, innermost first: the widget itself when it is a view. Null when the
// widget is in no view.
CView* ViewContaining(QWidget* widget);

// Hands a control's notification to the nearest command target around it (its view or frame),
// whose route then takes it as a command takes it. True when a handler took it.
bool SendNotify(QWidget* control, const NMHDR& notify, LRESULT& result);
