// The lines of the two information pages, as they are printed: an empty string is a blank
// line, and the page indents every other line itself.
#pragma once

#include <QStringList>

QStringList regeln_zeilen();
QStringList gsw_zeilen();
