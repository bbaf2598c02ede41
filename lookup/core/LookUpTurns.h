#pragma once

#include "platform/base/text/String.h"

#include <optional>

// The turns of the look-up window's look-ups, one at a time, so that the result always ends on the
// last word asked. A word asked while a local look-up runs, or while a modal dialog holds the
// dictionaries, waits and goes when that ends; only the latest word waits, the words it replaced
// are never looked up. GUI thread only.
class LookUpTurns {
public:
    // Whether a local look-up runs or the look-ups are held.
    bool Busy() const { return running_ || held_; }

    // A word asked: true when it goes now; while busy it waits in place of the word that waited,
    // and the answer is false.
    bool Ask(const CString& word);
    // A local look-up started (it runs until Ended).
    void Started() { running_ = true; }
    // The local look-up ended: the word that waited goes now, unless the look-ups are held.
    std::optional<CString> Ended();

    // A modal dialog holds the dictionaries from Hold to Released; Released gives the word that
    // waited meanwhile, unless a look-up still runs.
    void Hold() { held_ = true; }
    std::optional<CString> Released();

private:
    std::optional<CString> TakeWaiting();

    bool running_ = false;
    bool held_ = false;
    std::optional<CString> waiting_;
};
