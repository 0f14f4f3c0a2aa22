/*
 * Passes every standard icon on to the platform's style except the two toolbar extension buttons,
 * which get an empty icon.
 */
#include "startstil.h"

QIcon Startstil::standardIcon(StandardPixmap bild, const QStyleOption* option,
                              const QWidget* widget) const {
    if (bild == SP_ToolBarHorizontalExtensionButton || bild == SP_ToolBarVerticalExtensionButton)
        return {};
    return QProxyStyle::standardIcon(bild, option, widget);
}
