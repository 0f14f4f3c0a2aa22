// The exclusive lock on the statistics file, by which copies of the game in one folder take
// turns. The lock's one descriptor is the only way the game reads or writes the file: every
// read a save builds on, and the save itself, happen while the lock is held.
#pragma once

#include "dateischritt.h"
#include "posix.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// What a read of the file found.
struct Gelesen {
    std::string inhalt;       // its first bytes, at most hoechstens_lesen of them
    bool vollstaendig = true; // the file holds no more than that
    std::error_code fehler;
};

class Dateisperre {
  public:
    // Opens the file `pfad` names, following links by the kernel's own rules, and locks it.
    // Where nothing stands at the name, or a link leads nowhere, the file is first created
    // empty if `anlegen` allows (else that fails with ENOENT); a link keeps its place and its
    // target is made. The type is checked on a descriptor that opens nothing (O_PATH), and
    // only a regular file is then opened, through that descriptor: no FIFO or device swapped
    // in meanwhile is ever opened. Tries the lock without blocking, again until `frist` has
    // passed, and makes sure the file locked is still the one the name leads to. While it
    // waits for a busy lock, `aufhoeren` (if any) is asked between tries; when it says so,
    // the wait ends with ECANCELED and the file closed.
    Dateisperre(const std::filesystem::path& pfad, std::chrono::milliseconds frist,
                bool anlegen = true, const std::function<bool()>& aufhoeren = {});

    // Empty while the lock is held; else why not, and in which step.
    const std::error_code& fehler() const { return fehler_; }
    Schritt schritt() const { return schritt_; }
    // The file is open, but another program holds its lock.
    bool belegt() const;
    // Where the file really is, its links resolved.
    const std::filesystem::path& ziel() const { return ziel_; }
    // Every save replaces this file whole (see schreiben()), so a read without the lock
    // finds the old bytes or the new ones, never a mix.
    bool nur_ersetzt() const;

    // The file's first bytes. Also while belegt(), where only nur_ersetzt() makes it safe.
    Gelesen lesen() const;

    // Needs the lock. Puts `inhalt` into the file, which holds `bisher` if known: as a new file
    // beside it renamed over it where it can take its owner, group, mode and extended attributes
    // (the ACL among them), it has one name only and its folder takes new files; else by rewriting
    // it in place, which a power cut can leave half written. A file this user may not write is left
    // alone (EACCES, EROFS). After an error in place, `bisher` is written back and the file read
    // again: no error means the file holds `inhalt`, whatever failed on the way (a flush, a
    // truncation), so that no game is counted twice.
    std::error_code schreiben(std::string_view inhalt,
                              std::optional<std::string_view> bisher = {}) const;

  private:
    enum class Versuch { fertig, nochmal, belegt };
    Versuch versuchen(const std::filesystem::path& pfad, bool anlegen);
    std::error_code an_ort_schreiben(std::string_view inhalt) const;
    bool haelt(std::string_view inhalt) const;

    Deskriptor datei_;
    std::filesystem::path ziel_;
    std::error_code fehler_;
    std::error_code schreibschutz_; // why the file is open for reading only
    Schritt schritt_ = Schritt::sperren;
};
