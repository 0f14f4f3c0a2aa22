// Sets a statistics file to given counters through the store's own write path, under its
// lock: for tests that prepare a file, and for the helper a test kills in the middle of a
// save.
#pragma once

#include "core/spielstatistik.h"

#include <chrono>
#include <filesystem>
#include <system_error>

// The outcome of a file operation: empty `fehler` on success, else the reason.
struct Dateiergebnis {
    std::error_code fehler;
    explicit operator bool() const { return !fehler; }
};

// Waits up to `frist` for the lock.
Dateiergebnis statistik_schreiben(const std::filesystem::path& pfad,
                                  const Spielstatistik& statistik,
                                  std::chrono::milliseconds frist = std::chrono::seconds{2});
