// The wrapper behind sperrversuche.h.
#include "sperrversuche.h"

#include <sys/file.h>

namespace {
bool gescheitert = false;
long versuche = 0;
} // namespace

bool letzter_sperrversuch_gescheitert() {
    return gescheitert;
}

long sperrversuche() {
    return versuche;
}

extern "C" {
int __real_flock(int fd, int art);

int __wrap_flock(int fd, int art) {
    const int ergebnis = __real_flock(fd, art);
    if ((art & LOCK_EX) != 0) {
        gescheitert = ergebnis != 0;
        ++versuche;
    }
    return ergebnis;
}
}
