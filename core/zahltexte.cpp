#include "zahltexte.h"

#include <array>
#include <charconv>

namespace {

// to_chars never depends on the C locale, which Qt sets from the user's environment.
template <typename... Format> std::string zeichen(Format... format) {
    std::array<char, 128> puffer{}; // the largest float has 39 digits before its sixty places
    const auto [ende, fehler] =
        std::to_chars(puffer.data(), puffer.data() + puffer.size(), format...);
    if (fehler != std::errc{})
        return {};
    return {puffer.data(), ende};
}

std::string mit_trennzeichen(std::string text, std::string_view trennzeichen) {
    const auto punkt = text.find('.');
    if (punkt != std::string::npos)
        text.replace(punkt, 1, trennzeichen);
    return text;
}

} // namespace

std::string dezimaltext(std::int64_t zahl) {
    return zeichen(zahl);
}

std::string vorzeichentext(std::int64_t zahl) {
    return zahl < 0 ? dezimaltext(zahl) : " " + dezimaltext(zahl);
}

std::string einfachtext(float zahl, std::string_view trennzeichen) {
    return mit_trennzeichen(zeichen(zahl, std::chars_format::general, 7), trennzeichen);
}

std::string prozenttext(float zahl, std::string_view trennzeichen) {
    // The float's exact value in decimal: a float widened to double is exact, and sixty
    // places hold its every digit down to far below what rounds to .01. So an exact tie is
    // seen as one and goes away from zero, as a player rounds by hand: 3.125 gives 3.13.
    std::string exakt = zeichen(static_cast<double>(zahl), std::chars_format::fixed, 60);
    const bool negativ = exakt.starts_with('-');
    if (negativ)
        exakt.erase(0, 1);
    const auto punkt = exakt.find('.');
    std::string ziffern = exakt.substr(0, punkt) + exakt.substr(punkt + 1, 2);
    if (exakt[punkt + 3] >= '5') {
        auto stelle = ziffern.rbegin();
        for (; stelle != ziffern.rend() && *stelle == '9'; ++stelle)
            *stelle = '0';
        if (stelle == ziffern.rend())
            ziffern.insert(ziffern.begin(), '1');
        else
            ++*stelle;
    }
    // "###" shows no digit before the separator for values below one.
    std::string ganz = ziffern.substr(0, ziffern.size() - 2);
    if (ganz == "0")
        ganz.clear();
    return (negativ ? "-" : "") + ganz + std::string(trennzeichen) +
           ziffern.substr(ziffern.size() - 2);
}
