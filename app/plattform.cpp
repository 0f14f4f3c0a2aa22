// The window system: xcb where an X server is, unless the player chose.
#include "plattform.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace {

// Qt takes "-platform NAME" and "--platform NAME" out of argv.
bool platform_argument(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

} // namespace

void plattform_waehlen(int argc, const char* const argv[]) {
    // Qt reads an empty QT_QPA_PLATFORM as unset, and so does this.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || platform_argument(argc, argv))
        return;
    // Qt 6.4 would put wayland first whenever WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland
    // says a compositor runs, even with Xwayland at hand. Should the X server be gone,
    // the list still lets Qt fall back to wayland.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}
