#pragma once

#include <QString>
#include <QVariant>
#include <QWebEngineScript>

class QWebEnginePage;

// Runs a script in the page's own world (or the one given) and waits for its result (invalid on
// time-out).
QVariant RunPageScript(QWebEnginePage& page, const QString& script,
                       quint32 world = QWebEngineScript::MainWorld);
