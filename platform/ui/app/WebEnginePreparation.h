#pragma once

// What the web engine needs before the QApplication exists, for a program that loads the engine's
// libraries only later (a module loaded at run time): contexts shared between the engine and Qt's
// own painting, and, run as root, the engine's sandbox off (QTWEBENGINE_DISABLE_SANDBOX; the
// sandbox refuses to start as root, and stays on for other users). Call in main() before the
// QApplication, while no other thread runs.
void PrepareWebEngineBeforeApplication();
