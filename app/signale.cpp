// A self-pipe: a signal handler may only call async-signal-safe functions, so it writes one
// byte, and a socket notifier in the event loop reads it and starts the ending.
#include "signale.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array endsignale{SIGTERM, SIGHUP, SIGINT};

// Set once, before the first handler is installed; the handlers only read it.
volatile std::sig_atomic_t schreibende = -1;
volatile std::sig_atomic_t gekommen = 0;

std::error_code letzter_fehler() {
    return {errno, std::generic_category()};
}

void signal_melden(int /*nummer*/) {
    const int gesichert = errno;
    gekommen = 1;
    const char byte = 1;
    // The pipe does not block: when it is full, a byte is already waiting to be read.
    [[maybe_unused]] const ssize_t geschrieben = ::write(schreibende, &byte, 1);
    errno = gesichert;
}

// Takes every waiting byte, so a burst of signals ends the program once.
void leeren(int fd) {
    std::array<char, 64> puffer{};
    for (;;) {
        const ssize_t n = ::read(fd, puffer.data(), puffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
    }
}

} // namespace

std::error_code endsignale_umleiten(QObject& besitzer, std::function<void()> beenden) {
    if (schreibende != -1)
        return std::make_error_code(std::errc::device_or_resource_busy);
    std::array<int, 2> rohr{};
    if (::pipe2(rohr.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return letzter_fehler();
    schreibende = rohr[1];

    auto* melder = new QSocketNotifier(rohr[0], QSocketNotifier::Read, &besitzer);
    QObject::connect(melder, &QSocketNotifier::activated, &besitzer,
                     [lesende = rohr[0], beenden = std::move(beenden)] {
                         leeren(lesende);
                         beenden();
                     });

    struct sigaction aktion {};
    aktion.sa_handler = signal_melden;
    aktion.sa_flags = SA_RESTART;
    if (::sigemptyset(&aktion.sa_mask) != 0)
        return letzter_fehler();
    for (const int nummer : endsignale) {
        struct sigaction bisher {};
        if (::sigaction(nummer, nullptr, &bisher) != 0)
            return letzter_fehler();
        if (bisher.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(nummer, &aktion, nullptr) != 0)
            return letzter_fehler();
    }
    return {};
}

bool endsignal_gekommen() {
    return gekommen != 0;
}
