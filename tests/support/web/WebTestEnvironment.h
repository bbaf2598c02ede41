#pragma once

#include <QString>
#include <QVariant>

class QWebEnginePage;

// Runs a script in the page's own world and waits for its result (invalid on time-out).
QVariant RunPageScript(QWebEnginePage& page, const QString& script);
