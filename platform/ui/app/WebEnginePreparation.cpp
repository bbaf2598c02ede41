/*
 * Turns the engine's sandbox off for an effective root user, then enables shared OpenGL contexts.
 */
#include "platform/ui/app/WebEnginePreparation.h"

#include <cstdlib>
#include <unistd.h>

#include <QCoreApplication>

void PrepareWebEngineBeforeApplication() {
    if (::geteuid() == 0) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
