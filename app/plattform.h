// Which window system the game takes on a Linux desktop, chosen before QApplication exists.
#pragma once

// Where an X server is reachable (DISPLAY set, as on an X11 desktop or a Wayland desktop
// with Xwayland), asks Qt for xcb first and wayland after it (QT_QPA_PLATFORM=xcb;wayland):
// only on X can the statistics window be placed beside the main window. Where only Wayland
// is there, Qt's own choice stands and the compositor places the windows. A platform the
// player chose, by QT_QPA_PLATFORM or by -platform / --platform in argv, is left alone.
// Call before creating the application object.
void plattform_waehlen(int argc, const char* const argv[]);

// Whether the player chose a platform: a non-empty QT_QPA_PLATFORM (Qt reads an empty one as
// unset) or -platform / --platform in argv, which Qt takes out of it.
bool plattform_gewaehlt(int argc, const char* const argv[]);
