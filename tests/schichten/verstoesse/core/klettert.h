// A core header that climbs out of its folder.
#pragma once

#include "../app/start.h"
