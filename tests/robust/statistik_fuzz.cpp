// The fuzz entry for the statistics file reader, shared by the libFuzzer target and the
// corpus replay: any bytes must read without a crash, and what the reader made of them
// must survive a save and a fresh read unchanged.
#include "stats/datei/statistikformat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void pruefen(bool bedingung, const char* was) {
    if (bedingung)
        return;
    std::fprintf(stderr, "verletzt: %s\n", was);
    std::abort();
}

// Four lines, each ended by CR LF, with no other line break inside.
bool wie_gespeichert(std::string_view text) {
    for (int zeile = 0; zeile < 4; ++zeile) {
        const auto ende = text.find_first_of("\r\n");
        if (ende == std::string_view::npos || ende == 0 || text.compare(ende, 2, "\r\n") != 0)
            return false;
        text.remove_prefix(ende + 2);
    }
    return text.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const std::string_view inhalt(reinterpret_cast<const char*>(daten), groesse);
    const Spielstatistik gelesen = statistik_lesen(inhalt).zaehler;
    const std::string text = statistik_text(gelesen);
    pruefen(wie_gespeichert(text), "the saved text is four lines ended by CR LF");
    pruefen(statistik_lesen(text).zaehler == gelesen,
            "reading the saved text gives the counters back");
    return 0;
}
