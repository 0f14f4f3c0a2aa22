// The process behind prozess.h.
#include "prozess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <csignal>

#include <unistd.h>

Prozess::Prozess(const QString& programm, const QString& ordner, const QStringList& argumente,
                 int ignoriert, std::optional<uid_t> als) {
    // setpriv sets both real and effective user and group IDs to als and clears the supplementary
    // groups; the program and its arguments follow as setpriv's command.
    if (als) {
        prozess.setProgram(QStringLiteral("setpriv"));
        prozess.setArguments(QStringList{QStringLiteral("--reuid=%1").arg(*als),
                                         QStringLiteral("--regid=%1").arg(*als),
                                         QStringLiteral("--clear-groups"), programm} +
                             argumente);
    } else {
        prozess.setProgram(programm);
        prozess.setArguments(argumente);
    }
    prozess.setWorkingDirectory(ordner);
    // The child's stderr goes straight to the test's stderr; only stdout is read as lines.
    prozess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (als) {
        // Qt wants a runtime folder of the user's own; without one it makes
        // /tmp/runtime-<user> and leaves it there.
        laufzeit_.emplace();
        // The folder is created by the test's user and handed to als; if chown fails,
        // XDG_RUNTIME_DIR is left unset. The folder lives as long as this object.
        const QByteArray laufzeit = QFile::encodeName(laufzeit_->path());
        if (::chown(laufzeit.constData(), *als, *als) == 0)
            umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), laufzeit_->path());
    }
    prozess.setProcessEnvironment(umgebung);
    // Runs in the child between fork and exec. Signal dispositions set to ignore and the blocked
    // mask both survive exec, so each of the three signals is reset to default, except ignoriert
    // (0 matches none), and the mask is cleared.
    prozess.setChildProcessModifier([ignoriert] {
        for (const int nummer : {SIGTERM, SIGHUP, SIGINT})
            ::signal(nummer, nummer == ignoriert ? SIG_IGN : SIG_DFL);
        sigset_t keine;
        ::sigemptyset(&keine);
        ::sigprocmask(SIG_SETMASK, &keine, nullptr);
    });
    seit_start_.start();
    prozess.start();
}

Prozess::~Prozess() {
    if (prozess.state() != QProcess::NotRunning) {
        prozess.kill();
        prozess.waitForFinished(5000);
    }
}

qint64 Prozess::warten_auf(const QString& anfang, int ms) {
    QDeadlineTimer frist(ms);
    for (;;) {
        while (prozess.canReadLine()) {
            // readLine keeps the newline; chopped(1) drops it. Every line is kept, not just the
            // match, so werte can find it later.
            zeilen << QString::fromUtf8(prozess.readLine()).chopped(1);
            if (zeilen.last().startsWith(anfang))
                return seit_start_.elapsed();
        }
        if (frist.hasExpired() || prozess.state() == QProcess::NotRunning)
            return -1;
        // At least 1 ms, so the loop goes back to reading after a short, bounded wait.
        prozess.waitForReadyRead(static_cast<int>(std::max<qint64>(1, frist.remainingTime())));
    }
}

bool Prozess::ende_abwarten(int ms) {
    // waitForFinished is false for a process whose end was already seen.
    const bool beendet = prozess.state() == QProcess::NotRunning || prozess.waitForFinished(ms);
    while (prozess.canReadLine())
        zeilen << QString::fromUtf8(prozess.readLine()).chopped(1);
    return beendet;
}

QString Prozess::antwort(const QString& befehl, int ms, const QString& antwort) {
    prozess.write((befehl + QLatin1Char('\n')).toUtf8());
    if (warten_auf(antwort, ms) < 0)
        return QStringLiteral("keine Antwort auf ") + befehl;
    // The line warten_auf matched is the last one appended.
    return zeilen.last();
}

bool Prozess::signal_senden(int nummer) {
    return ::kill(static_cast<pid_t>(prozess.processId()), nummer) == 0;
}

// Requires a space after anfang, so "ANZEIGE" does not match "ANZEIGEN"; the first match wins,
// e.g. "ANZEIGE 7 5" gives ["7", "5"].
QStringList Prozess::werte(const QString& anfang) const {
    for (const QString& z : zeilen)
        if (z.startsWith(anfang + QLatin1Char(' ')))
            return z.mid(anfang.size() + 1).split(QLatin1Char(' '));
    return {};
}
