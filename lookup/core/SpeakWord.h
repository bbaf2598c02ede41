#pragma once

#include "platform/base/text/String.h"

class CDictManager;

// The look-up program's speaking of a word with the manager's voices: the text is trimmed; a text
// with a byte of 0x80 or above goes to the Chinese voice, any other to the English voice. Without
// that voice, or with an empty text, nothing is spoken and the result is true. A voice still
// speaking gives false, unless interrupt is set: then it is silenced first, except the English
// voice while the manager's own speaking (CDictManager::Speak) holds it, which gives false. The
// text is then spoken asynchronously; false when the voice refuses it.
bool SpeakWord(CDictManager& manager, CString text, bool interrupt);
