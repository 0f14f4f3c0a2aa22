// The wrappers behind stoerung.h: each fails its call on cue and otherwise calls the real one.
#include "stoerung.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The script the wrappers follow, and what they know of the save in progress.
Stoerung stoerung;
bool lesen_gestoert = false; // the fault hit, and dann_lesefehler fails every read from now on
int temporaer_fd = -1;
std::string temporaer_name;

// True, with errno set, if this call is to fail now.
bool jetzt_stoeren(Aufruf aufruf) {
    if (stoerung.aufruf != aufruf || stoerung.anzahl == 0)
        return false;
    if (stoerung.toeten)
        ::raise(SIGKILL);
    if (stoerung.anzahl > 0)
        --stoerung.anzahl;
    lesen_gestoert = lesen_gestoert || stoerung.dann_lesefehler;
    errno = stoerung.fehler;
    return true;
}

bool ist_verzeichnis(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// The file the armed fault hits: the new file of a save, or with an_ort the file itself.
bool betroffen(int fd) {
    if (!stoerung.an_ort)
        return fd == temporaer_fd;
    struct stat status {};
    return fd != temporaer_fd && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

StoerungScharf::StoerungScharf(const Stoerung& s) {
    stoerung = s;
    lesen_gestoert = false;
}

void StoerungScharf::aufheben() {
    stoerung = {};
    lesen_gestoert = false;
}

extern "C" {
int __real_mkostemp(char* muster, int flags);
ssize_t __real_write(int fd, const void* daten, size_t laenge);
int __real_fchmod(int fd, mode_t rechte);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* alt, const char* neu);
ssize_t __real_pread(int fd, void* daten, size_t laenge, off_t ab);
ssize_t __real_pwrite(int fd, const void* daten, size_t laenge, off_t ab);
int __real_ftruncate(int fd, off_t laenge);
int __real_open(const char* pfad, int art, ...);

int __wrap_mkostemp(char* muster, int flags) {
    if (stoerung.an_ort) {
        errno = EACCES;
        return -1;
    }
    if (jetzt_stoeren(Aufruf::mkostemp))
        return -1;
    temporaer_fd = __real_mkostemp(muster, flags);
    temporaer_name = temporaer_fd >= 0 ? muster : "";
    return temporaer_fd;
}

ssize_t __wrap_write(int fd, const void* daten, size_t laenge) {
    if (fd == temporaer_fd && stoerung.aufruf == Aufruf::write && stoerung.erst_kurz &&
        laenge > 1) {
        stoerung.erst_kurz = false;
        return __real_write(fd, daten, laenge / 2);
    }
    if (fd == temporaer_fd && jetzt_stoeren(Aufruf::write))
        return -1;
    return __real_write(fd, daten, laenge);
}

ssize_t __wrap_pwrite(int fd, const void* daten, size_t laenge, off_t ab) {
    if (betroffen(fd) && stoerung.aufruf == Aufruf::write && stoerung.erst_kurz && laenge > 1) {
        stoerung.erst_kurz = false;
        return __real_pwrite(fd, daten, laenge / 2, ab);
    }
    if (betroffen(fd) && jetzt_stoeren(Aufruf::write))
        return -1;
    return __real_pwrite(fd, daten, laenge, ab);
}

int __wrap_ftruncate(int fd, off_t laenge) {
    if (betroffen(fd) && jetzt_stoeren(Aufruf::ftruncate))
        return -1;
    return __real_ftruncate(fd, laenge);
}

int __wrap_fchmod(int fd, mode_t rechte) {
    if (fd == temporaer_fd && jetzt_stoeren(Aufruf::fchmod))
        return -1;
    return __real_fchmod(fd, rechte);
}

int __wrap_fsync(int fd) {
    if (betroffen(fd) && jetzt_stoeren(Aufruf::fsync))
        return -1;
    if (fd != temporaer_fd && ist_verzeichnis(fd) && jetzt_stoeren(Aufruf::verzeichnis_fsync))
        return -1;
    return __real_fsync(fd);
}

// Linux frees the descriptor even when close reports an error, so the real call always runs.
int __wrap_close(int fd) {
    if (!betroffen(fd))
        return __real_close(fd);
    if (fd == temporaer_fd)
        temporaer_fd = -1;
    const int ergebnis = __real_close(fd);
    if (jetzt_stoeren(Aufruf::close))
        return -1;
    return ergebnis;
}

int __wrap_rename(const char* alt, const char* neu) {
    if (alt == temporaer_name && jetzt_stoeren(Aufruf::rename))
        return -1;
    return __real_rename(alt, neu);
}

// The mode is there only where a file may be made, as open() itself takes it.
int __wrap_open(const char* pfad, int art, ...) {
    mode_t rechte = 0;
    if ((art & O_CREAT) != 0 || (art & O_TMPFILE) == O_TMPFILE) {
        std::va_list weitere;
        va_start(weitere, art);
        rechte = static_cast<mode_t>(va_arg(weitere, unsigned int));
        va_end(weitere);
    }
    if ((art & O_ACCMODE) != O_RDONLY && (art & O_CREAT) == 0 &&
        jetzt_stoeren(Aufruf::schreibend_oeffnen))
        return -1;
    return __real_open(pfad, art, rechte);
}

ssize_t __wrap_pread(int fd, void* daten, size_t laenge, off_t ab) {
    if (jetzt_stoeren(Aufruf::lesen))
        return -1;
    if (lesen_gestoert) {
        errno = EIO;
        return -1;
    }
    return __real_pread(fd, daten, laenge, ab);
}
}
