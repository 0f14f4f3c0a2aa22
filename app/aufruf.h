// How the program presents itself to the desktop and answers its command line. Its own
// options are answered without a window system; Qt's options (-platform, -style, …) are
// left to QApplication.
#pragma once

#include <QStringList>

#include <optional>

// Exit status of a wrong call: an unknown option or an argument the program does not take.
inline constexpr int falscher_aufruf = 2;

// Name, version, organisation domain and desktop file name (the id of the desktop entry,
// the icon and the metainfo, by which a Wayland compositor finds the icon). Call before
// creating the application object.
void programm_ausweisen();

// Before QApplication: when argv holds one of the program's own options, or anything that
// is neither that nor a Qt option, answers it with a QCoreApplication and Qt's German texts
// and returns the exit status. Returns nothing when the game is to start.
std::optional<int> eigene_optionen_beantworten(int argc, char* argv[]);

// After QApplication took Qt's options out of `argumente` (QCoreApplication::arguments()):
// anything left is a wrong call, reported in German. Returns nothing when nothing is left.
std::optional<int> restliche_argumente_pruefen(const QStringList& argumente);
