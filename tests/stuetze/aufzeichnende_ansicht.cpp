/*
 * Records each call into the public fields instead of drawing. A test can pass a callback that
 * acts mid-wait, and can set the flag that decides whether the roll goes on.
 */
#include "aufzeichnende_ansicht.h"

void AufzeichnendeAnsicht::feld_faerben(int i, Farbe farbe) {
    // Only a change to yellow from another colour adds to blinkfolge, so repainting a yellow field
    // yellow adds nothing.
    if (farbe == farbe_gelb && felder.at(static_cast<std::size_t>(i)) != farbe_gelb)
        blinkfolge.push_back(i);
    felder.at(static_cast<std::size_t>(i)) = farbe;
    faerbungen.push_back({uhr_.jetzt(), i, farbe});
}

void AufzeichnendeAnsicht::anzeige_setzen(Anzeige element, std::string_view text) {
    texte[element] = std::string(text);
}

bool AufzeichnendeAnsicht::ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) {
    ++abarbeitungen;
    // A zero or negative limit skips the clock, but the call is still counted and the callback
    // still runs.
    if (hoechstens.count() > 0)
        uhr_.warten(hoechstens);
    if (bei_ereignissen)
        bei_ereignissen();
    return !programm_endet;
}

void AufzeichnendeAnsicht::wuerfel_anzeigen(const Augen& alt, const Augen& neu) {
    wuerfel.push_back({alt, neu});
}

std::string AufzeichnendeAnsicht::text(Anzeige element) const {
    const auto it = texte.find(element);
    return it == texte.end() ? std::string{} : it->second;
}
