// Holds the statistics file's lock from outside, as a backup or sync tool, or another copy in
// the middle of a save, does.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class FremdeSperre {
  public:
    explicit FremdeSperre(const QString& pfad)
        : fd_(::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~FremdeSperre() { freigeben(); }
    FremdeSperre(const FremdeSperre&) = delete;
    FremdeSperre& operator=(const FremdeSperre&) = delete;
    bool halten() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }
    void freigeben() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};
