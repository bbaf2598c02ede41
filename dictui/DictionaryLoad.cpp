/*
 * Joins any running load first, then the worker preloads the names and posts loaded to receiver.
 */
#include "dictui/DictionaryLoad.h"

#include "engine/manager/DictManager.h"

#include <utility>

void DictionaryLoad::Start(std::vector<CString> names, QObject* receiver,
                           std::function<void()> loaded) {
    Wait();
    worker_.Start([this, names = std::move(names), receiver, loaded = std::move(loaded)]() mutable {
        manager_.PreloadDicts(names);
        PostCall(receiver, std::move(loaded));
    });
}
