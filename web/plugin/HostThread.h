#pragma once

#include "platform/com/HResult.h"

// The plug-in's objects work on their host's widgets: they are made and called on the GUI thread
// of a widget application. S_OK there; E_UNEXPECTED without a widget application;
// RPC_E_WRONG_THREAD on another thread.
HRESULT CheckHostThread();
