// A header of the statistics window.
#pragma once

int statistikfenster();
