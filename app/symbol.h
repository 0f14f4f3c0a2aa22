// The program's icon: the emblem on the window's green.
#pragma once

#include <QIcon>

// The icon from its SVG resource, or the emblem drawn by hand where Qt cannot load SVG.
QIcon dorvak_symbol();

// The hand-drawn icon alone.
QIcon gezeichnetes_symbol();
