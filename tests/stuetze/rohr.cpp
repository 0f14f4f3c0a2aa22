/*
 * Moves a whole buffer through a descriptor by running read or write in one shared loop.
 */
#include "rohr.h"

#include <cerrno>

#include <unistd.h>

namespace {

// Calls `schritt` until `laenge` bytes have gone through; `schritt` is read or write.
template <typename Zeiger, typename Schritt>
bool ganz(Zeiger bytes, std::size_t laenge, Schritt schritt) {
    while (laenge > 0) {
        const ssize_t n = schritt(bytes, laenge);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return ends the loop as well, so a closed pipe gives false instead of spinning
        // forever.
        if (n <= 0)
            return false;
        // Partial transfers carry on from where they stopped: of 10 bytes asked, 4 done leaves 6,
        // starting at byte 4.
        bytes += n;
        laenge -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool ganz_lesen(int fd, void* daten, std::size_t laenge) {
    return ganz(static_cast<char*>(daten), laenge,
                [fd](char* bytes, std::size_t rest) { return ::read(fd, bytes, rest); });
}

bool ganz_schreiben(int fd, const void* daten, std::size_t laenge) {
    return ganz(static_cast<const char*>(daten), laenge,
                [fd](const char* bytes, std::size_t rest) { return ::write(fd, bytes, rest); });
}
