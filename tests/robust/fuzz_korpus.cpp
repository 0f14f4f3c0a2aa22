// Feeds the fuzz entry once with every case of the shared file cases that is plain bytes,
// so the corpus runs as an ordinary test under any compiler; a broken invariant aborts.
// Given a folder, it feeds that folder's files instead: the corpus korpus_schreiben wrote,
// or what libFuzzer left behind.
//   fuzz_korpus [ORDNER]
#include "tests/stuetze/dateifaelle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse);

namespace {

void einspeisen(const std::string& inhalt) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(inhalt.data()), inhalt.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "Aufruf: %s [KORPUSVERZEICHNIS]\n", argv[0]);
        return 2;
    }
    int gelesen = 0;
    if (argc == 1) {
        for (const Dateifall& fall : dateifaelle())
            if (nur_bytes(fall)) {
                einspeisen(fall.eintrag.inhalt);
                ++gelesen;
            }
        std::printf("%d Dateifälle gelesen\n", gelesen);
    } else {
        for (const auto& eintrag : std::filesystem::directory_iterator(argv[1])) {
            std::ifstream datei(eintrag.path(), std::ios::binary);
            if (!datei) {
                std::fprintf(stderr, "nicht lesbar: %s\n", eintrag.path().c_str());
                return 1;
            }
            einspeisen({std::istreambuf_iterator<char>(datei), {}});
            ++gelesen;
        }
        std::printf("%d Dateien des Korpus gelesen\n", gelesen);
    }
    // An empty corpus would pass without testing anything.
    return gelesen > 0 ? 0 : 1;
}
