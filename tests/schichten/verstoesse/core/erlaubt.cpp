// The core includes its own header and the standard library: not violations.
#include "spiel.h"

#include <vector>
