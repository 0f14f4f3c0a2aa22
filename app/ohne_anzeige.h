// The start without a window system: the player is told in German why the game cannot open
// its window, and the program ends with status 1 instead of Qt's abort.
#pragma once

#include <optional>

// Before QApplication. With neither a display (DISPLAY, WAYLAND_DISPLAY) nor a platform
// chosen (QT_QPA_PLATFORM, -platform), says on stderr that none was found and returns the
// exit status 1. Otherwise returns nothing and watches the window system's start until
// fensterstart_geglueckt(): should Qt fail, its fatal message is told in German with Qt's
// own messages below it, and the program ends with status 1 at once (no core dump). Qt's
// other messages of the start come out only after it.
std::optional<int> anzeige_pruefen(int argc, char* argv[]);

// Once QApplication is made: Qt's messages go out as before, those held back first.
void fensterstart_geglueckt();
