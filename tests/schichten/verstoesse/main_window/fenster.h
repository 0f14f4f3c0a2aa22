// A header of the main window.
#pragma once

int hauptfenster();
