// Writes every case of the shared file cases that is plain bytes into a folder, one file
// each, as the corpus libFuzzer starts from. The folder is made if it is missing.
//   korpus_schreiben ORDNER
#include "tests/stuetze/dateifaelle.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// "07_nur_CR": the case's place in the table, then its name in letters and digits only.
std::string dateiname(std::size_t nummer, const std::string& name) {
    std::string ergebnis = (nummer < 10 ? "0" : "") + std::to_string(nummer) + "_";
    for (const char zeichen : name) {
        const bool einfach = (zeichen >= 'a' && zeichen <= 'z') ||
                             (zeichen >= 'A' && zeichen <= 'Z') ||
                             (zeichen >= '0' && zeichen <= '9');
        ergebnis += einfach ? zeichen : '_';
    }
    return ergebnis;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s ORDNER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path ordner = argv[1];
    std::error_code fehler;
    std::filesystem::create_directories(ordner, fehler);
    if (fehler) {
        std::fprintf(stderr, "%s: %s\n", ordner.c_str(), fehler.message().c_str());
        return 1;
    }
    int geschrieben = 0;
    const auto& faelle = dateifaelle();
    for (std::size_t i = 0; i < faelle.size(); ++i) {
        if (!nur_bytes(faelle[i]))
            continue;
        const std::filesystem::path pfad = ordner / dateiname(i, faelle[i].name);
        std::ofstream datei(pfad, std::ios::binary | std::ios::trunc);
        datei.write(faelle[i].eintrag.inhalt.data(),
                    static_cast<std::streamsize>(faelle[i].eintrag.inhalt.size()));
        datei.close();
        if (!datei) {
            std::fprintf(stderr, "nicht zu schreiben: %s\n", pfad.c_str());
            return 1;
        }
        ++geschrieben;
    }
    std::printf("%d Dateien in %s geschrieben\n", geschrieben, ordner.c_str());
    return 0;
}
