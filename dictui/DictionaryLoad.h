#pragma once

#include "platform/base/text/String.h"
#include "platform/ui/app/GuiThread.h"

#include <functional>
#include <vector>

class CDictManager;
class QObject;

// Opens the dictionaries a program uses at once (their indexes built) on a worker, after its
// window shows, so that the window never waits for them. Each dictionary locks itself while it
// opens (CDictManager::PreloadDicts): a look-up made meanwhile waits for that dictionary's index
// and is served when it is complete. GUI thread only.
class DictionaryLoad {
public:
    explicit DictionaryLoad(CDictManager& manager) : manager_(manager) {}
    ~DictionaryLoad() { Wait(); }
    DictionaryLoad(const DictionaryLoad&) = delete;
    DictionaryLoad& operator=(const DictionaryLoad&) = delete;

    // Opens the dictionaries of those names on a worker; loaded then runs on receiver's thread
    // from its event loop. receiver must outlive the load (Wait); a call still queued when it goes
    // is dropped. A load that runs is waited for first.
    void Start(std::vector<CString> names, QObject* receiver, std::function<void()> loaded);
    // Waits for a running load to end; its queued loaded call stays queued.
    void Wait() { JoinWorker(worker_); }

private:
    CDictManager& manager_;
    WorkerThread worker_;
};
