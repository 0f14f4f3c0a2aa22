// A header of the core.
#pragma once

int spiel();
