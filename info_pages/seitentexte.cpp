// The texts of the rules page and the dice page.
#include "seitentexte.h"

// One page line per source line, as printed.
// clang-format off

namespace {

// The closing lines of both pages; the pages differ only in how `anrede` is written.
QStringList schluss(const QString& anrede) {
    // Nine lines: the closing sentence with `anrede` in place of %1, so "Viel" gives "Zum Schluss:
    // Viel Vergnügen ...", then the statistics paragraph and the last wish, each paragraph set off
    // by an empty string, which the page prints as a blank line.
    return {
        QStringLiteral("Zum Schluss: %1 Vergnügen mit Dorvak und den Grolt'schen Würfeln!").arg(anrede),
        QStringLiteral("Jedes Spiel wird gezählt, als gewonnen, verloren oder remis. Die Zähler"),
        QStringLiteral("stehen in der Datei Dorvak_.dat im Verzeichnis, aus dem Sie Dorvak starten."),
        QString(),
        QStringLiteral("Nach jedem Spiel und über Menü => Statistik sehen Sie die Zähler und Ihren"),
        QStringLiteral("Erfolg in Prozent, ein Remis zählt dabei halb. <Löschen> setzt alle Zähler"),
        QStringLiteral("auf 0 zurück, <OK> führt zurück zum Spielfeld."),
        QString(),
        QStringLiteral("Viel Glück beim Würfeln!"),
    };
}

} // namespace

// Builds the rules page from top to bottom: a blank line, the heading with its note, a blank line,
// the rule paragraphs divided by empty strings, and then the shared closing lines with "Viel" and
// one more blank line at the very end.
QStringList regeln_zeilen() {
    // The heading is a single line whose gap is 33 literal spaces between the title and the note,
    // so their distance rests only on that count; the whole page is three lists joined with
    // QStringList's +, in the order they are printed.
    return QStringList{
               QString(),
               QStringLiteral("Spielregeln für das Spiel Dorvak") + QString(33, u' ') +
                   QStringLiteral("Erfunden: 2.3.2009"),
               QString(),
               QStringLiteral("Klicken Sie auf ein Feld, anschließend auf den Schalter <Würfeln>."),
               QString(),
               QStringLiteral("Sie kämpfen gegen die Grolt'schen Würfel, die besetzen zwei Felder pro Zug."),
               QStringLiteral("Durch zweimaliges Würfel wird eine Zahl von 0 bis 80 erzeugt: 9 * 1.Wurf - 2.Wurf"),
               QStringLiteral("Das wird durch Betätigung der Taste <Würfeln> gemacht."),
               QString(),
               QStringLiteral("Sie beginnen mit dem Klicken auf ein Feld, danach drücken Sie die Würfel-Taste"),
               QString(),
               QStringLiteral("Sind die zwei Würfelzahlen höher als Ihre gewählte, dann wird die Differenz Ihrer Zahl"),
               QStringLiteral("zur am nächsten liegenden Würfelzahl der Differenz der beiden Würfelzahlen gegenüber"),
               QStringLiteral("gestellt. Die höhere Differenz gewinnt. Analoges gilt, wenn Ihre Zahl höher ist, als die"),
               QStringLiteral("beiden Würfelzahlen."),
               QString(),
               QStringLiteral("Liegt Ihre Zahl zwischen den beiden Würfelzahlen, dann gewinnen Sie, wenn Ihre Zahl,"),
               QStringLiteral("multipliziert mit dem Faktor (Menü => Optionen) größer ist als die Summe der beiden"),
               QStringLiteral("Würfelzahlen. Ist sie kleiner, haben Sie verloren."),
               QString(),
               QStringLiteral("Die Wahrscheinlichkeit für die Würfel ein bestimmtes Feld zu besetzen beträgt 1/27"),
               QString(),
           } +
           schluss(QStringLiteral("Viel")) + QStringList{QString()};
}

// Builds the dice page in the same shape as the rules page: blank line, heading, blank line, the
// text on the three dice in two paragraphs and one paragraph on the odds, then the closing lines
// with a lower-case "viel" and a final blank line.
QStringList gsw_zeilen() {
    // Here the heading's gap is 43 spaces; a change to the title shifts the note by as many
    // characters as the title gains or loses.
    return QStringList{
               QString(),
               QStringLiteral("Die Grolt'schen Würfel:") + QString(43, u' ') +
                   QStringLiteral("Erfunden 1975"),
               QString(),
               QStringLiteral("Die Grolt'schen Würfel bestehen aus einem Satz dreier unterschiedlicher Würfel,"),
               QStringLiteral("sie enthalten jede Zahl von 1 - 9 zweimal."),
               QStringLiteral("Die Summe der Augenzahlen jedes einzelnen beträgt 30, der Mittelwert ist 5."),
               QStringLiteral("Gegenüberliegende Augenzahlen ergeben in Summe entweder 9 oder 10 oder 11."),
               QString(),
               QStringLiteral("Die drei Grolt'schen Würfel sind derart gestaltet, daß es nach Wahl eines"),
               QStringLiteral("beliebigen Würfels immer einen anderen gibt, der mit einer Wahrscheinlichkeit"),
               QStringLiteral("von 17:16 eine höhere Augenzahl würfelt. So gewinnt zyklisch Würfel (III) gegen"),
               QStringLiteral("Würfel (IV), Würfel (IV) gegen Würfel (V) und Würfel (V) wiederum gegen Würfel (III)."),
               QStringLiteral("Es sind somit intransitive Würfel."),
               QString(),
               QStringLiteral("Die Wahrscheinlichkeit eine bestimmte Zahl zu erhalten beträgt 11/36, dh."),
               QStringLiteral("um 1/36 weniger als 1/3."),
               QStringLiteral("Die Wahrscheinlichkeit eine bestimmte Zahl doppelt zu erhalten beträgt 1/36."),
               QString(),
           } +
           schluss(QStringLiteral("viel")) + QStringList{QString()};
}

// clang-format on
