/*
 * Lets a QWidget-based view show a document and join the command route. Create sets the widget
 * parent, asks the OnCreate hook, and only then attaches the view to the context's document. The
 * destructor undoes this by telling the enclosing frame and then detaching from the document. The
 * free helpers walk a widget's parent chain to find the view, or the command target, that encloses
 * it.
 */
#include "platform/ui/documents/View.h"

#include "platform/ui/documents/Document.h"
#include "platform/ui/documents/FrameWnd.h"

CView::CView() = default;

CView::~CView() {
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->OnViewDestroyed(this);
    }
    if (m_pDocument != nullptr) {
        m_pDocument->RemoveView(this);
    }
}

// The parent is set before OnCreate, so an override can already reach its frame through
// GetParentFrame; a view whose OnCreate refuses is never added to the document.
bool CView::Create(QWidget* parent, CCreateContext* context) {
    setParent(parent);
    if (!OnCreate(context)) {
        return false;
    }
    if (context != nullptr && context->m_pCurrentDoc != nullptr) {
        context->m_pCurrentDoc->AddView(this);
    }
    return true;
}

bool CView::OnCreate(CCreateContext*) {
    return true;
}

CFrameWnd* CView::GetParentFrame() const {
    // Starts at the parent and skips plain widgets, such as the pages of another view, until it
    // meets the first CFrameWnd.
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(widget)) {
            return frame;
        }
    }
    return nullptr;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, long, CObject*) {
    update();
}

void CView::OnActivateView(bool, CView*, CView*) {}

// Only a message the view's own handlers leave reaches the document; a view not attached to any
// document then answers false.
bool CView::OnCmdMsg(CommandMessage& message) {
    if (CCmdTarget::OnCmdMsg(message)) {
        return true;
    }
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(message);
}

CView* ViewContaining(QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* view = dynamic_cast<CView*>(widget)) {
            return view;
        }
    }
    return nullptr;
}

// The walk starts at the control's parent, so a control that is itself a command target never gets
// its own notification, and the first target found decides even when it returns false.
bool SendNotify(QWidget* control, const NMHDR& notify, LRESULT& result) {
    for (QWidget* widget = control != nullptr ? control->parentWidget() : nullptr;
         widget != nullptr; widget = widget->parentWidget()) {
        if (auto* target = dynamic_cast<CCmdTarget*>(widget)) {
            return target->RouteNotify(notify, result);
        }
    }
    return false;
}
