// Includes the main window may make: not violations.
#include "core/faktoren.h"
#include "core/spiel.h"
#include "fenster.h"
#include "fensterbasis/qfarbe.h"
#include "stats/fenster/fenster.h"

#include <QString>

#include <vector>
