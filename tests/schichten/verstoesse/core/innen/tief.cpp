// A core source in a subfolder reaches the main window.
#include <main_window/fenster.h>
