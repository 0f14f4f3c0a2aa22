// The program's icon: the emblem on the window's green, as bitmaps rendered from its SVG when
// the program is built.
#pragma once

#include <QIcon>

QIcon dorvak_symbol();
