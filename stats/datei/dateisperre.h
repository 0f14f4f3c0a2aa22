// The exclusive lock on the statistics file itself, by which copies of the game in one
// folder take turns: every read a save builds on, and the save, happen while one holds it.
#pragma once

#include "posix.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

// What a file operation was doing when it failed; the windows name it.
enum class Schritt { anlegen, lesen, sperren, schreiben };

class Dateisperre {
  public:
    // Locks the regular file at `pfad` (through a link), creating it empty when the name is
    // absent and `anlegen` allows it (else that fails with ENOENT). Only a regular file is opened:
    // the type is checked first, so a FIFO or a device is never opened. Tries without blocking,
    // again and again until `frist` has passed, and makes sure the file it locked is still the one
    // at `pfad`, since another copy's save may have replaced it meanwhile.
    Dateisperre(const std::filesystem::path& pfad, std::chrono::milliseconds frist,
                bool anlegen = true);

    // Empty while the lock is held; else why not, and in which step.
    const std::error_code& fehler() const { return fehler_; }
    Schritt schritt() const { return schritt_; }
    // The lock created the file, which is empty.
    bool angelegt() const { return angelegt_; }

    // The locked file's bytes, at most hoechstens_lesen of them.
    std::error_code lesen(std::string& inhalt) const;

  private:
    // One attempt; false when it must be tried again.
    bool versuchen(const std::filesystem::path& pfad, bool anlegen);

    Deskriptor datei_;
    std::error_code fehler_;
    Schritt schritt_ = Schritt::sperren;
    bool angelegt_ = false;
};

// Keeps the entry at `pfad` under the first free name of `pfad` + ".alt", ".alt-2", …: as a
// second name of the same file, else moved there, else, when `inhalt` holds its bytes, as a
// copy. Returns the name it is kept under, or an empty path and the reason in `fehler`.
std::filesystem::path aufbewahren(const std::filesystem::path& pfad, const std::string* inhalt,
                                  std::error_code& fehler);
