#include "statistikformat.h"

#include <array>
#include <charconv>
#include <limits>

namespace {

constexpr std::string_view zeilenende = "\r\n";
constexpr std::string_view bom = "\xEF\xBB\xBF";

std::string_view ohne_rand(std::string_view zeile) {
    const auto anfang = zeile.find_first_not_of(" \t");
    if (anfang == std::string_view::npos)
        return {};
    return zeile.substr(anfang, zeile.find_last_not_of(" \t") - anfang + 1);
}

struct Zahl {
    Zaehler wert = 0;
    bool genau = false; // the line was exactly a whole number of the counter type
};

// An optional minus, digits, and optionally a point and digits: the nearest whole number,
// a half away from zero, held at the counter type's limits. Anything else gives 0.
Zahl zahl_aus_zeile(std::string_view zeile) {
    zeile = ohne_rand(zeile);
    const bool negativ = zeile.starts_with('-');
    if (negativ)
        zeile.remove_prefix(1);
    const auto punkt = zeile.find('.');
    const std::string_view ganz = zeile.substr(0, punkt);
    const std::string_view bruch =
        punkt == std::string_view::npos ? std::string_view{} : zeile.substr(punkt + 1);
    constexpr std::string_view ziffern = "0123456789";
    if (ganz.empty() || ganz.find_first_not_of(ziffern) != std::string_view::npos ||
        (punkt != std::string_view::npos &&
         (bruch.empty() || bruch.find_first_not_of(ziffern) != std::string_view::npos)))
        return {};

    // Digits only, so from_chars fails only on a value beyond 64 bits.
    std::uint64_t betrag = 0;
    const auto [ende, fehler] = std::from_chars(ganz.data(), ganz.data() + ganz.size(), betrag);
    constexpr std::uint64_t voll = std::numeric_limits<std::uint64_t>::max();
    if (fehler != std::errc{})
        betrag = voll;
    const bool ohne_bruch = punkt == std::string_view::npos && fehler == std::errc{};
    if (!bruch.empty() && bruch.front() >= '5' && betrag < voll)
        ++betrag;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<Zaehler>::max());
    if (negativ)
        return betrag > max
                   ? Zahl{std::numeric_limits<Zaehler>::min(), ohne_bruch && betrag == max + 1}
                   : Zahl{-static_cast<Zaehler>(betrag), ohne_bruch};
    return betrag > max ? Zahl{std::numeric_limits<Zaehler>::max(), false}
                        : Zahl{static_cast<Zaehler>(betrag), ohne_bruch};
}

// Cuts the next line off `rest`; a line ends in CR LF, LF or CR alone, and `cr_allein` tells
// the last, which no editor of this system writes and so counts as a loss.
std::string_view naechste_zeile(std::string_view& rest, bool& cr_allein) {
    const auto ende = rest.find_first_of("\r\n");
    const std::string_view zeile = rest.substr(0, ende);
    cr_allein = false;
    if (ende == std::string_view::npos) {
        rest = {};
    } else if (rest.compare(ende, 2, zeilenende) == 0) {
        rest.remove_prefix(ende + 2);
    } else {
        cr_allein = rest[ende] == '\r';
        rest.remove_prefix(ende + 1);
    }
    return zeile;
}

} // namespace

std::string statistik_text(const Spielstatistik& statistik) {
    std::string text;
    for (const Zaehler zahl : {statistik.gewonnene_partien, statistik.verlorene_partien,
                               statistik.remis_partien, statistik.gesamte_partien}) {
        std::array<char, 24> puffer{}; // room for 19 digits and a sign, so to_chars cannot fail
        const auto ende = std::to_chars(puffer.data(), puffer.data() + puffer.size(), zahl).ptr;
        text.append(puffer.data(), ende);
        text.append(zeilenende);
    }
    return text;
}

// Lenient on purpose, since the player may edit the file:
// - a UTF-8 byte-order mark at the very start is skipped;
// - lines end in CR LF, LF or CR alone; the first four lines are the counters in file
//   order, further lines are ignored and missing ones give 0;
// - blanks and tabs around a number are ignored;
// - a line counts if it is an optional minus sign and decimal digits (leading zeros
//   allowed), optionally with a point and more digits; anything else gives 0.
// An empty or blank line after the four, the last in the file, carries nothing: an editor
// may leave one, and so may an in-place save cut short before it truncated its padding.
Dateiinhalt statistik_lesen(std::string_view inhalt) {
    Dateiinhalt gelesen;
    if (inhalt.empty())
        return gelesen; // nothing in it to lose
    if (inhalt.starts_with(bom))
        inhalt.remove_prefix(bom.size());
    Zaehler* const zaehler[] = {&gelesen.zaehler.gewonnene_partien,
                                &gelesen.zaehler.verlorene_partien, &gelesen.zaehler.remis_partien,
                                &gelesen.zaehler.gesamte_partien};
    bool cr_allein = false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (inhalt.empty()) {
            gelesen.verlustfrei = false; // a missing line
            break;
        }
        const Zahl zahl = zahl_aus_zeile(naechste_zeile(inhalt, cr_allein));
        *zaehler[i] = zahl.wert;
        gelesen.genau[i] = zahl.genau;
        gelesen.verlustfrei = gelesen.verlustfrei && zahl.genau && !cr_allein;
    }
    if (!inhalt.empty()) {
        const bool leer = ohne_rand(naechste_zeile(inhalt, cr_allein)).empty();
        gelesen.verlustfrei = gelesen.verlustfrei && leer && !cr_allein && inhalt.empty();
    }
    return gelesen;
}
