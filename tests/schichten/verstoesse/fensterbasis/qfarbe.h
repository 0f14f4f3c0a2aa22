// A window header that brings a core header along.
#pragma once

#include "core/farbe.h"
