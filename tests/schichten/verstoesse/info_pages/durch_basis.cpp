// The pages reach the core through a header of a layer they may use.
#include "fensterbasis/qfarbe.h"
