// A header of the core that a window header builds on.
#pragma once

struct Farbe {};
