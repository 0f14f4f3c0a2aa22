// Window icons from the raw pixels the build renders from their SVG: no image format plugin
// is asked, so none of them, nor libQt6Svg, is loaded before the first paint.
#pragma once

#include <QIcon>

// The icon of the resources `praefix`-16.argb … -64.argb (":/dorvak/dorvak" for one).
QIcon symbol_aus_bitmaps(const QString& praefix);
