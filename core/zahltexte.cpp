#include "zahltexte.h"

#include <array>
#include <charconv>

namespace {

// to_chars never depends on the C locale, which Qt sets from the user's environment.
template <typename... Format> std::string zeichen(Format... format) {
    std::array<char, 64> puffer{};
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
    std::string text = zeichen(zahl, std::chars_format::fixed, 2);
    // "###" shows no digit before the separator for values below one.
    const auto null = text.find("0.");
    if (null == 0 || (null == 1 && text[0] == '-'))
        text.erase(null, 1);
    return mit_trennzeichen(text, trennzeichen);
}
