/*
 * Reads the factor the player types, lists the allowed factors and builds the odds table that
 * --chancen prints. faktor_eintrag turns text into a menu entry, which chancentabelle turns back
 * into a factor with faktor_von before asking chancen() for every field and writing its
 * percentages in the locale's form.
 */
#include "chancentabelle.h"

#include "core/brett.h"
#include "core/chancen.h"
#include "core/faktoren.h"
#include "fensterbasis/chancentexte.h"

#include <QRegularExpression>
#include <QStringList>

std::optional<int> faktor_eintrag(const QString& text) {
    // One digit, then at most one decimal after a point or comma, so "1,55" and "10" do not match.
    static const QRegularExpression form(QStringLiteral("^([0-9])(?:[.,]([0-9]))?$"));
    const QRegularExpressionMatch treffer = form.match(text.trimmed());
    if (!treffer.hasMatch())
        return std::nullopt;
    // An absent decimal is captured empty and counts 0: "1,5" gives 15 tenths and entry 6, "2"
    // gives 20 and entry 11, "0,9" gives 9 and entry 0, which is refused.
    const int zehntel = 10 * treffer.captured(1).toInt() + treffer.captured(2).toInt();
    const int eintrag = zehntel - 9;
    if (eintrag < 1 || eintrag > anzahl_faktoren)
        return std::nullopt;
    return eintrag;
}

QString erlaubte_faktoren(const QLocale& sprache) {
    QStringList faktoren;
    for (int k = 1; k <= anzahl_faktoren; ++k)
        faktoren << faktortext(k, sprache);
    return faktoren.join(QStringLiteral("; "));
}

QString chancentabelle(int eintrag, const QLocale& sprache) {
    const float faktor = faktor_von(eintrag);
    const int bestes = bestes_feld(faktor);
    QString text = QStringLiteral("Gewinnchancen bei Faktor %1, von %2 gleich wahrscheinlichen "
                                  "Würfen\n\n")
                       .arg(faktortext(eintrag, sprache))
                       .arg(ausgaenge);
    // "100,00 %" is the widest a chance can be.
    const auto spalte = [&sprache](int anzahl) {
        // Each column is ten characters wide; rightJustified pads a shorter text but leaves a
        // longer one uncut.
        return (prozent_der_ausgaenge(anzahl, sprache) + QStringLiteral(" %")).rightJustified(10);
    };
    text += QStringLiteral("Feld") + QStringLiteral("gewonnen").rightJustified(10) +
            QStringLiteral("remis").rightJustified(10) +
            QStringLiteral("verloren").rightJustified(10) + u'\n';
    for (int feld = 0; feld < anzahl_felder; ++feld) {
        const Chancen c = chancen(feld, faktor);
        text += QString::number(feld).rightJustified(4) + spalte(c.gewonnen) + spalte(c.remis) +
                spalte(c.verloren);
        if (feld == bestes)
            text += QStringLiteral("  ← bestes Feld");
        text += u'\n';
    }
    return text;
}
