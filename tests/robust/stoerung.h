// Faults injected into the system calls of a save or a read. A program that links
// dorvak_stoerung has the store's calls routed through wrappers (--wrap); they fail only
// calls on the temporary file of a save (or, for verzeichnis_fsync, on a directory; for
// lesen, every pread, which only the store's read of the locked file uses; for
// schreibend_oeffnen, every open for writing that creates nothing, which only the store's
// open of the statistics file makes; with `an_ort`, calls on the statistics file itself) as
// the armed fault scripts it, and pass everything else on to the real call. The program must
// run one thread.
#pragma once

enum class Aufruf {
    keiner,
    mkostemp,
    write,
    fchmod,
    fsync,
    close,
    rename,
    verzeichnis_fsync,
    lesen,
    ftruncate,
    schreibend_oeffnen
};

constexpr int immer = -1;

struct Stoerung {
    Aufruf aufruf = Aufruf::keiner;
    int fehler = 0;
    int anzahl = 0;         // calls that fail from the first on, or `immer`
    bool erst_kurz = false; // write: the first call writes only half of its bytes
    // The folder refuses new files (mkostemp fails with EACCES), so the save rewrites the file
    // in place, and the fault hits the file itself: write stands for its pwrite.
    bool an_ort = false;
    // Instead of failing, the process kills itself (SIGKILL) at that call, as a kill that
    // comes in the middle of a save would.
    bool toeten = false;
    // Once the fault has hit, every read fails with EIO too, until the fault is disarmed: a
    // disk that fails a write and then the read that would tell what landed.
    bool dann_lesefehler = false;
};

// Arms the fault while it lives, so a failed check never leaves a fault for the next case.
class StoerungScharf {
  public:
    explicit StoerungScharf(const Stoerung& stoerung);
    ~StoerungScharf() { aufheben(); }
    StoerungScharf(const StoerungScharf&) = delete;
    StoerungScharf& operator=(const StoerungScharf&) = delete;
    void aufheben();
};
