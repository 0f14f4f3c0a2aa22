// A program under test as a process that reports in lines on stdout: started in a folder of
// the test's, with the signals at their defaults and the offscreen platform, its lines
// waited for, commands written to its stdin, signals sent to it.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <sys/types.h>

class Prozess {
  public:
    // `ignoriert` starts it with that signal ignored, as nohup does with SIGHUP; `als` runs it
    // as that user (and group of the same number), through setpriv.
    Prozess(const QString& programm, const QString& ordner, const QStringList& argumente,
            int ignoriert = 0, std::optional<uid_t> als = {});
    ~Prozess();
    Prozess(const Prozess&) = delete;
    Prozess& operator=(const Prozess&) = delete;

    // Waits for a line that starts with `anfang`; returns how long after the start it came,
    // or -1.
    qint64 warten_auf(const QString& anfang, int ms);
    // Waits for the end and takes the rest of the output; false when it did not come.
    bool ende_abwarten(int ms);
    // Sends a command of the harness's "befehle" and returns its answer: the next line that
    // starts with `antwort`, or words that say none came.
    QString antwort(const QString& befehl, int ms,
                    const QString& antwort = QStringLiteral("ANZEIGE"));
    bool signal_senden(int nummer);
    // The words of the first line that starts with `anfang`, without it.
    QStringList werte(const QString& anfang) const;

    QProcess prozess;
    QStringList zeilen;

  private:
    QElapsedTimer seit_start_;
    std::optional<QTemporaryDir> laufzeit_;
};
