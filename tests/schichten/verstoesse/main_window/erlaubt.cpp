// The main window may use the core: not a violation.
#include "core/spiel.h"
#include "zahlenfeld.h"
