// One transaction on a file that several programs share, shaped like a database's pager: it
// opens the name, takes the file's exclusive lock within a deadline, makes sure the lock sits
// on the file the name leads to, removes what interrupted commits left beside the file, reads
// the bytes, and commits new ones or keeps the old ones aside. It never looks at what the
// bytes mean; its outcome is one value, ergebnis().
//
// Links are followed one at a time, by the kernel's own rule for shared folders applied
// where the kernel may not apply it (fs.protected_symlinks = 0): in a folder that is sticky
// and writable by others, such as /tmp, a link is followed only where it belongs to this user
// or to the folder's owner, a link that leads nowhere is never followed to create a file, and
// a file there with a second name is not touched. Such a name is refused.
#pragma once

#include "posix.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// The most bytes a transaction reads of the file; a larger file is kept aside whole.
inline constexpr std::size_t hoechstens_lesen = 64 * 1024;

// What a transaction was doing when it failed: oeffnen covers everything before the lock
// (following the name, its type, the open itself), lesen only the read of the open file.
enum class Schritt { anlegen, oeffnen, sperren, lesen, aufbewahren, schreiben };

struct Vorgangsergebnis {
    Schritt schritt = Schritt::sperren;
    // Empty while everything asked of the transaction was done. EWOULDBLOCK: another program
    // holds the lock; ECANCELED: the wait was called off.
    std::error_code fehler;
    // What stood at the name was moved aside (not a file that can be read, or a file larger
    // than hoechstens_lesen), or lossy bytes were copied aside: where they now lie. Empty when
    // nothing was kept, also when keeping failed (fehler says why).
    std::filesystem::path aufbewahrt;
    // Why what stood at the name was moved aside (EINVAL for no regular file, ELOOP, EACCES
    // for one this user may not read, EFBIG for one beyond hoechstens_lesen).
    std::error_code beiseite_grund;
    // The name was refused in a shared folder (fehler is EACCES).
    bool verweigert = false;
    // A commit failed before it could change the file (its new file was never renamed over
    // it, or nothing was written in place): the file holds what was read.
    bool unberuehrt = false;

    bool belegt() const { return fehler == std::errc::operation_would_block; }
};

class Dateivorgang {
  public:
    struct Optionen {
        std::chrono::milliseconds frist{}; // how long to wait for a busy lock
        bool anlegen = true;               // a missing file is created empty
        bool aufraeumen = false;           // remove what interrupted commits left, once locked
        std::function<bool()> abbrechen;   // asked between tries while the lock is busy
    };

    // Opens and locks the file at `pfad`. What stands there and cannot be read as a file is
    // moved aside and a new file made in its place, within this transaction. While the lock
    // is busy the file stays open for lesen() alone.
    Dateivorgang(const std::filesystem::path& pfad, const Optionen& optionen);
    // While the lock is busy: waits for it once more, up to `frist`.
    void warten(std::chrono::milliseconds frist);
    // Another transaction under the lock this one still holds, with a result of its own; false
    // where the lock is gone or the name no longer leads to the locked file.
    bool fortsetzen();

    const Vorgangsergebnis& ergebnis() const { return ergebnis_; }
    bool gesperrt() const { return gesperrt_; }

    // The file's bytes, or none when reading fails (ergebnis() says why). A file larger than
    // hoechstens_lesen is moved aside, its first bytes returned, and an empty file made.
    // Without the lock the bytes may be torn by a commit in place: read twice and compare.
    std::optional<std::string> lesen();

    // Needs the lock. A copy of `inhalt` under the first free name of the file's own path +
    // ".alt", ".alt-2", …, the file itself untouched. False, with the reason, where it fails.
    bool kopie_behalten(std::string_view inhalt);

    // Needs the lock. Puts `inhalt` into the file: as a new file beside it renamed over it,
    // where the new one can take the old one's owner, group, mode and extended attributes (the
    // ACL among them), the file has one name only and its folder takes new files; else by
    // rewriting it in place, which needs the bytes lesen() returned last, to write them back
    // when the rewrite fails half way. False, with the reason, when the file does not hold
    // `inhalt` afterwards (or `inhalt` padded with blanks to the old length, which a rewrite in
    // place cut short before its truncation leaves).
    bool festschreiben(std::string_view inhalt);

  private:
    enum class Versuch { fertig, nochmal, belegt };
    Versuch versuchen(bool anlegen);
    void sperren(std::chrono::milliseconds frist);
    void oeffnen_und_sperren(std::chrono::milliseconds frist);
    bool beiseite_stellen(const std::filesystem::path& eintrag, std::error_code grund);
    bool fehlschlag(Schritt schritt, std::error_code fehler);
    std::error_code an_ort_schreiben(std::string_view inhalt) const;
    bool haelt(std::string_view inhalt) const;

    std::filesystem::path pfad_;
    Optionen optionen_;
    Deskriptor datei_;
    std::filesystem::path ziel_;    // where the file really is, its links resolved
    std::error_code schreibschutz_; // why the file is open for reading only
    bool gesperrt_ = false;
    std::optional<std::string> bisher_; // the bytes lesen() returned last
    Vorgangsergebnis ergebnis_;
};

// The file read back holds what a commit wrote: `geschrieben` itself, or padded with blanks
// as a rewrite in place cut short leaves it.
bool haelt_geschriebenes(std::string_view gelesen, std::string_view geschrieben);
// The file read back is what a rewrite in place of `vorher` by `geschrieben` (or its undo)
// can leave when it stops part way: each byte is the old or the new one at its place.
bool halb_geschrieben(std::string_view gelesen, std::string_view vorher,
                      std::string_view geschrieben);

// The mkostemp() pattern of a commit's new file or a kept copy beside `datei`: hidden, and
// with a marker no player's own copy of the file carries by accident.
std::string temporaeres_muster(const std::filesystem::path& datei);

// Removes the new files an interrupted commit or copy can leave beside `datei` (the file
// itself, not a link to it): regular files with such a name, owned by this user and no larger than
// `groesster_inhalt`. Anything else stays. Only under the file's lock, so that no other
// program's commit in progress is taken for a leftover.
void verwaiste_dateien_entfernen(const std::filesystem::path& datei, std::size_t groesster_inhalt);
