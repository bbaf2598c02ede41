#pragma once

#include <QIcon>
#include <QStyle>

// An icon of the application style's standard pixmap that the style makes only when the icon is
// first drawn, measured or asked for a pixmap. A window that carries icons it may never show (the
// panes that start closed) thus starts without decoding their images.
QIcon DeferredStandardIcon(QStyle::StandardPixmap pixmap);
