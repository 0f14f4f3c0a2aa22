// Qt 6.4's own command-line options, which QGuiApplication, QApplication and the xcb platform
// take out of the arguments, with "-" or "--". The program looks for its own options before
// any application object exists (QApplication needs a display) and needs these to tell the
// two apart; a test hands each to QApplication, so a Qt that drops one fails it.
#pragma once

struct QtOption {
    const char* name = "";
    bool mit_wert = false; // takes the next argument as its value
    bool nur_xcb = false;  // taken only by the xcb platform, so only where it runs
};

inline constexpr QtOption qt_optionen[] = {
    {.name = "platform", .mit_wert = true},
    {.name = "platformpluginpath", .mit_wert = true},
    {.name = "platformtheme", .mit_wert = true},
    {.name = "plugin", .mit_wert = true},
    {.name = "qwindowgeometry", .mit_wert = true},
    {.name = "geometry", .mit_wert = true, .nur_xcb = true},
    {.name = "qwindowtitle", .mit_wert = true},
    {.name = "title", .mit_wert = true, .nur_xcb = true},
    {.name = "qwindowicon", .mit_wert = true},
    {.name = "icon", .mit_wert = true, .nur_xcb = true},
    {.name = "session", .mit_wert = true},
    {.name = "style", .mit_wert = true},
    {.name = "stylesheet", .mit_wert = true},
    {.name = "display", .mit_wert = true, .nur_xcb = true},
    {.name = "name", .mit_wert = true, .nur_xcb = true},
    {.name = "visual", .mit_wert = true, .nur_xcb = true},
    {.name = "qmljsdebugger", .mit_wert = true},
    {.name = "reverse"},
    {.name = "testability"},
    {.name = "widgetcount"},
    {.name = "nograb", .nur_xcb = true},
    {.name = "dograb", .nur_xcb = true},
};
