// The pages reach into the core with an angled include.
#include <core/spiel.h>
