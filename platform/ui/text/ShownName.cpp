/*
 * Turns a stored file name into display text through platform::DisplayPath and FromQStringNearest.
 */
#include "platform/ui/text/ShownName.h"

#include "platform/base/files/Path.h"
#include "platform/ui/text/WidgetText.h"

CString ShownName(const CString& name) {
    return FromQStringNearest(QString::fromStdU16String(platform::DisplayPath(name)));
}
