// Which window system the game takes on a Linux desktop, chosen before QApplication exists.
#pragma once

// On a Wayland desktop with Xwayland (DISPLAY set besides WAYLAND_DISPLAY or
// XDG_SESSION_TYPE=wayland), asks Qt for xcb first and wayland after it
// (QT_QPA_PLATFORM=xcb;wayland): only on X can the statistics window be placed beside the
// main window. On an X11 desktop Qt takes xcb by itself; where only Wayland is there, Qt's
// own choice stands and the compositor places the windows. A platform the player chose, by
// QT_QPA_PLATFORM or by -platform / --platform in argv, is left alone.
// Call before creating the application object.
void plattform_waehlen(int argc, const char* const argv[]);

// The player chose a platform: QT_QPA_PLATFORM is set and not empty (Qt reads an empty one
// as unset), or argv holds -platform or --platform, which Qt takes.
bool plattform_gewaehlt(int argc, const char* const argv[]);
