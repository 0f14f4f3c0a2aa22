// The window system: xcb where an X server is, unless the player chose.
#include "plattform.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

bool plattform_gewaehlt(int argc, const char* const argv[]) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

void plattform_waehlen(int argc, const char* const argv[]) {
    if (plattform_gewaehlt(argc, argv) || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Qt 6.4 puts wayland first whenever WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland says a
    // compositor runs, even with Xwayland at hand; without either it takes xcb by itself.
    // Should the X server be gone, the list still lets Qt fall back to wayland.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}
