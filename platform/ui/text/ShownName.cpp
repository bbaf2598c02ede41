#include "platform/ui/text/ShownName.h"

#include "platform/base/Path.h"
#include "platform/ui/text/WidgetText.h"

CString ShownName(const CString& name) {
    return FromQStringNearest(QString::fromStdU16String(platform::DisplayPath(name)));
}
