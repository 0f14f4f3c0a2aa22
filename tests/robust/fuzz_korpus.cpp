// Feeds every file of the fuzz corpus to the fuzz entry once, so the corpus runs as an
// ordinary test under any compiler; a broken invariant aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s KORPUSVERZEICHNIS\n", argv[0]);
        return 2;
    }
    int gelesen = 0;
    for (const auto& eintrag : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream datei(eintrag.path(), std::ios::binary);
        if (!datei) {
            std::fprintf(stderr, "nicht lesbar: %s\n", eintrag.path().c_str());
            return 1;
        }
        const std::string inhalt{std::istreambuf_iterator<char>(datei), {}};
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(inhalt.data()), inhalt.size());
        ++gelesen;
    }
    std::printf("%d Dateien des Korpus gelesen\n", gelesen);
    // An empty corpus would pass without testing anything.
    return gelesen > 0 ? 0 : 1;
}
