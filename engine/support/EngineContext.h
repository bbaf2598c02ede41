#pragma once

#include "platform/base/process/DictSharedBlock.h"
#include "platform/base/process/NamedMutex.h"
#include "platform/base/process/SharedSegment.h"

#include <memory>

class CChineseOrder;
struct CDictOptions;

// What the dictionaries and stores of one engine share with it: the handles through which the
// processes of the suite coordinate, the key order of Chinese-keyed dictionaries and the option
// block the dictionaries take their index depths from. The manager owns one and hands its
// address to every dictionary and store it makes; they read it and never replace its members.
struct EngineContext {
    std::unique_ptr<platform::SharedSegment> sharedSegment; // keeps the block attached
    DictSharedBlock* sharedBlock = nullptr;                 // the mapped 16 bytes; null unattached
    // Stores copy the handle of their kind at construction; the handles are valid while the
    // manager lives.
    platform::NamedMutex dictMutex;    // "Quorin_DictMutex"
    platform::NamedMutex historyMutex; // "Quorin_HistoryMutex"
    // Built when the sort-key dictionary loads and only read afterwards; null without sort keys.
    std::unique_ptr<CChineseOrder> chineseOrder;
    // The manager's option block ("DictLevel1", "DictLevel2"); never null once the manager made
    // the context.
    const CDictOptions* options = nullptr;
};
