// The wrapper behind sperrversuche.h.
#include "sperrversuche.h"

#include <csignal>

#include <sys/file.h>
#include <unistd.h>

namespace {
bool gescheitert = false;
long versuche = 0;
bool zoegern = false;
bool anhalten = false;

// Written straight to the descriptors: the store's caller is in the middle of a save.
void zoegern_und_warten() {
    static constexpr char zeile[] = "ZOEGERT\n";
    if (::write(STDOUT_FILENO, zeile, sizeof zeile - 1) < 0)
        return;
    // One byte at a time up to the newline; end of input or an error ends the wait.
    for (char zeichen = 0; zeichen != '\n';)
        if (::read(STDIN_FILENO, &zeichen, 1) <= 0)
            return;
}
} // namespace

bool letzter_sperrversuch_gescheitert() {
    return gescheitert;
}

long sperrversuche() {
    return versuche;
}

void vor_der_sperre_zoegern() {
    zoegern = true;
}

void mit_der_sperre_anhalten() {
    anhalten = true;
}

extern "C" {
int __real_flock(int fd, int art);

int __wrap_flock(int fd, int art) {
    // Only calls with LOCK_EX, LOCK_NB or not, are counted or delayed; LOCK_SH and LOCK_UN pass
    // straight through.
    const bool exklusiv = (art & LOCK_EX) != 0;
    if (exklusiv && zoegern) {
        // Cleared first, so one request delays exactly one try.
        zoegern = false;
        zoegern_und_warten();
    }
    const int ergebnis = __real_flock(fd, art);
    if (exklusiv) {
        // Any failure, such as a busy lock under LOCK_NB, sets it; the next success clears it.
        gescheitert = ergebnis != 0;
        ++versuche;
        if (ergebnis == 0 && anhalten) {
            // Cleared before the stop, so later locks go on undisturbed after SIGCONT.
            anhalten = false;
            ::raise(SIGSTOP);
        }
    }
    return ergebnis;
}
}
