// A page that reaches into the game core, which its layer may not use.
#include "core/spiel.h"
