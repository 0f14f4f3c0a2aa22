// Whole messages through a pipe between a test and the processes it forks.
#pragma once

#include <cstddef>

// Reads exactly `laenge` bytes, again after EINTR; false at the end of the pipe or on an error.
bool ganz_lesen(int fd, void* daten, std::size_t laenge);

// Writes all `laenge` bytes, again after EINTR; false on an error.
bool ganz_schreiben(int fd, const void* daten, std::size_t laenge);
