// The pages reach a core header in a subfolder.
#include "core/teil/tief.h"
