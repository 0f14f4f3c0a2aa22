// The core climbs out of its folder, up into the program.
#include "../app/start.h"
