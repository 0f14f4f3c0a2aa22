// Small helpers for the POSIX calls behind the statistics file: errors as error codes and
// a descriptor that closes itself.
#pragma once

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

inline std::error_code fehler_aus(int nummer) {
    return {nummer, std::generic_category()};
}

inline std::error_code letzter_fehler() {
    return fehler_aus(errno);
}

// open(), retried when a signal interrupts it.
inline int oeffnen(const char* pfad, int art, mode_t rechte = 0) {
    int fd;
    do
        fd = ::open(pfad, art, rechte);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// `daten` from the file's first byte on: pwrite() until every byte is out, continued after a
// signal or a short write.
inline std::error_code ab_anfang_schreiben(int fd, std::string_view daten) {
    for (off_t ab = 0; !daten.empty();) {
        const ssize_t geschrieben = ::pwrite(fd, daten.data(), daten.size(), ab);
        if (geschrieben < 0) {
            if (errno == EINTR)
                continue;
            return letzter_fehler();
        }
        daten.remove_prefix(static_cast<std::size_t>(geschrieben));
        ab += geschrieben;
    }
    return {};
}

// Closes on early returns; the regular path calls schliessen() to see the result.
class Deskriptor {
  public:
    Deskriptor() = default;
    explicit Deskriptor(int fd) : fd_(fd) {}
    Deskriptor(Deskriptor&& anderer) noexcept : fd_(std::exchange(anderer.fd_, -1)) {}
    Deskriptor& operator=(Deskriptor&& anderer) noexcept {
        if (this != &anderer) {
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = std::exchange(anderer.fd_, -1);
        }
        return *this;
    }
    ~Deskriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    std::error_code schliessen() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? std::error_code{} : letzter_fehler();
    }

  private:
    int fd_ = -1;
};
