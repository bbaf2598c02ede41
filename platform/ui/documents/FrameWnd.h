#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/commands/CmdTarget.h"

#include <functional>
#include <map>
#include <memory>

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

class CDocTemplate;
class CDocument;
class CView;
class CommandBars;
class QDockWidget;
class QMdiArea;
struct CCreateContext;

// What the child frames and the main frame share: the active view and the command route through
// it. Commands go to the active view (and its document and template), then to the frame, then to
// the application.
class CFrameWnd : public CCmdTarget {
public:
    ~CFrameWnd() override;

    CView* GetActiveView() const { return m_pViewActive; }
    // Makes view the active view; with notify the old and the new view hear OnActivateView.
    virtual void SetActiveView(CView* view, bool notify = true);
    virtual CDocument* GetActiveDocument();

    // Called by a view that is being destroyed inside the frame.
    void OnViewDestroyed(CView* view);

    bool OnCmdMsg(CommandMessage& message) override;

protected:
    CView* m_pViewActive = nullptr;
};

class CMDIFrameWnd;

// A document window: a tab of the main frame's workspace holding the views of one document.
// Programs derive their child frame from it and build their views in OnCreateClient.
class CMDIChildWnd : public QMdiSubWindow, public CFrameWnd {
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Builds the frame's client (OnCreateClient) and, when that succeeds, adds the frame,
    // hidden, to the main frame's workspace. False leaves no tab behind.
    //
    // The workspace shows its frames as tabs, each maximized; the one a newly current tab
    // replaces is restored to its normal geometry behind it. A frame has no border and its normal
    // geometry is the workspace's whole area, so that a view keeps its size when its tab is left:
    // a new width would lay its whole text out anew (minutes for a text of megabytes).
    virtual bool LoadFrame(UINT resourceId, CMDIFrameWnd* mainFrame, CCreateContext* context);
    // Creates the views; the base creates one view of the context's class filling the frame.
    virtual bool OnCreateClient(CCreateContext* context);
    // A view of the context's class created inside parent and attached to the context's
    // document; null when the class is unknown or the view refused to be created.
    CView* CreateView(CCreateContext* context, QWidget* parent);

    // Makes the first view active when none is, gives every view inside the frame its initial
    // update, and shows and activates the frame when makeVisible.
    void InitialUpdateFrame(CDocument* document, bool makeVisible);
    // Shows the frame and makes it the workspace's active tab.
    virtual void ActivateFrame();
    // The title: the document's, with ":<window number>" when the document has several frames.
    virtual void OnUpdateFrameTitle();
    // The frame became (activate) or stopped being the active frame of the workspace.
    virtual void OnMDIActivate(bool activate, CMDIChildWnd* activateWnd,
                               CMDIChildWnd* deactivateWnd);

    // Closes the frame at once, without asking the document.
    void DestroyWindow();

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    UINT GetResourceId() const { return m_nResourceId; }
    CMDIFrameWnd* GetMDIFrame() const { return m_pMainFrame; }

    // 0 when the document has one frame, else this frame's number.
    int m_nWindow = 0;

protected:
    // The close box asks the document (the last frame of a modified document asks to save).
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CDocTemplate* m_pDocTemplate = nullptr;
    CMDIFrameWnd* m_pMainFrame = nullptr;
    UINT m_nResourceId = 0;
};

// The main window: menu bar, toolbars and dock panes around a tabbed workspace of child frames.
// Commands go to the active child frame's route first, then to this frame's own.
class CMDIFrameWnd : public QMainWindow, public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // Sets up the frame from resource id: its title (the program title), the menu bar of menu
    // table id when there is one, the status bar.
    virtual bool LoadFrame(UINT resourceId);

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* frame);
    CommandBars& GetCommandBars() { return *m_pCommandBars; }
    CDocument* GetActiveDocument() override;

    // A dock pane (objectName: the id) whose content fill makes on its first show.
    QDockWidget* AddPane(UINT id, const CString& title, Qt::DockWidgetArea area,
                         std::function<QWidget*()> fill);
    QDockWidget* FindPane(UINT id) const;

    // The layout of toolbars and panes in the profile section's value "Layout". A value that is
    // missing or damaged restores nothing (false).
    bool SaveBarState(const CString& profileSection);
    bool LoadBarState(const CString& profileSection);
    // The window's size, position and maximised state in the profile section's value
    // "Placement"; restored before the window shows. A value that is missing or damaged restores
    // nothing (false).
    bool SaveWindowPlacement(const CString& profileSection);
    bool LoadWindowPlacement(const CString& profileSection);

    // The title: the program title, then " - " and the active document's title.
    virtual void OnUpdateFrameTitle();
    // The close box: every modified document asks to save (Cancel keeps the program running),
    // then every document is closed.
    virtual bool OnClose();

    bool OnCmdMsg(CommandMessage& message) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnFocusChanged(QWidget* old, QWidget* now);

    QMdiArea* m_pMdiArea;
    CommandBars* m_pCommandBars;
    QPointer<QMdiSubWindow> m_activeChild;
    std::map<UINT, QDockWidget*> m_panes;
    UINT m_nResourceId = 0;
    CString m_strTitle;
};
