// Small file helpers the tests share, in Qt types that a failed comparison prints: a file's
// bytes, the bytes of four counters, a file written whole, a folder's entries. Entries of other
// kinds, and a file's place set up before a test, come from dateieintrag.h.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The file's bytes, or a marker that no file content can be mistaken for.
inline QByteArray inhalt_von(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return "<nicht lesbar>";
    return datei.readAll();
}

// The statistics file's bytes for these numbers, as written out by hand: each on a line of
// its own, ended by CR LF.
inline QByteArray dateitext(const QList<qint64>& werte) {
    QByteArray text;
    for (const qint64 wert : werte)
        text += QByteArray::number(wert) + "\r\n";
    return text;
}

// Writes `inhalt` as the whole file, replacing what it held.
inline bool datei_anlegen(const QString& pfad, const QByteArray& inhalt) {
    QFile datei(pfad);
    return datei.open(QIODevice::WriteOnly) && datei.write(inhalt) == inhalt.size();
}

// Every entry of the folder by name, including hidden ones, links without target and FIFOs.
inline QStringList eintraege(const QString& verzeichnis) {
    return QDir(verzeichnis)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}
