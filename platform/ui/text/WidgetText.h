#pragma once

#include "platform/base/text/String.h"

#include <QString>

// The widget edge: code page 936 text in memory, UTF-16 in Qt widgets. Bytes that do not decode
// travel as private-use characters (see platform/base/text/PlainTextCodec.h), so any bytes shown in
// a widget and read back are the same bytes.

QString ToQString(const CString& text);
CString FromQString(const QString& text);

// The checked form for text that will be stored: returns false when code page 936 cannot hold
// some characters of text. They are then listed, each once in order of appearance, in unmappable;
// out holds '?' in their place and must not be stored.
bool FromQStringChecked(const QString& text, CString& out, QString* unmappable = nullptr);

// The form for text only shown, never stored (page titles): a character that code page 936
// lacks becomes its nearest one that it holds (a no-break space a space, "ï" an "i": the
// compatibility decomposition without its marks), else "□", as a font without the glyph shows it;
// never '?'.
CString FromQStringNearest(const QString& text);
