/*
 * Tells the class registry about a library's classes before the library is loaded, and loads it on
 * demand. PromiseClasses registers the class names with Load as their loader. LoadInBackground
 * maps the library on a worker, then posts a call through the receiver that asks the registry to
 * load its modules. Load resolves the start function and hands it, or the library's error, to the
 * callback.
 */
#include "platform/ui/documents/ModuleLoader.h"

#include "platform/ui/documents/ClassRegistry.h"

#include <utility>

#include <QLibrary>
#include <QObject>

ModuleLoader::ModuleLoader(std::string modulePath, const char* startFunction,
                           std::vector<CString> classNames, Started started)
    : modulePath_(std::move(modulePath)), startFunction_(startFunction),
      classNames_(std::move(classNames)), onStarted_(std::move(started)),
      receiver_(std::make_unique<QObject>()) {}

ModuleLoader::~ModuleLoader() {
    JoinWorker(mapping_);
    receiver_.reset();
    if (!attempted_) {
        // Withdraws the promise when Load never ran; it is keyed by the first class name, so
        // classNames must not be empty.
        UiClassRegistry::Instance().RemoveModule(classNames_.front());
    }
}

void ModuleLoader::PromiseClasses() {
    UiClassRegistry::Instance().AddModule(classNames_, [this] { Load(); });
}

void ModuleLoader::LoadInBackground() {
    QObject* receiver = receiver_.get();
    mapping_.Start([this, receiver] {
        // The library stays mapped after this handle goes; the GUI thread's load finds it so.
        // A failure is reported by that load.
        QLibrary library(QString::fromStdString(modulePath_));
        static_cast<void>(library.load());
        PostCall(receiver, [] { UiClassRegistry::Instance().LoadModules(); });
    });
}

void ModuleLoader::Load() {
    attempted_ = true;
    QLibrary library(QString::fromStdString(modulePath_));
    const QFunctionPointer start = library.resolve(startFunction_);
    const std::string error =
        start == nullptr ? library.errorString().toStdString() : std::string();
    started_ = start != nullptr;
    if (onStarted_) {
        onStarted_(start, error);
    }
}
