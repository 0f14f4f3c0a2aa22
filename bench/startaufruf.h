// What both start-up benchmarks share outside their measuring: their command line, where the
// program to start lies, the working folder, and how they give up.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// The running benchmark's name, for its messages.
inline std::string startname = "bench_start";

[[noreturn]] inline void abbrechen(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", startname.c_str(), text.c_str());
    std::exit(1);
}

struct Startaufruf {
    std::filesystem::path hier;   // the folder of the benchmark programs
    std::filesystem::path dorvak; // the build's own dorvak, with its real main(), or --dorvak
    int laeufe = 40;
    int laeufe_callgrind = 0;
};

// A count on the command line, at least `kleinste`.
inline int zahl_lesen(const char* text, int kleinste) {
    int wert = 0;
    if (std::sscanf(text, "%d", &wert) != 1 || wert < kleinste)
        abbrechen(std::string("keine Anzahl: ") + text);
    return wert;
}

// NAME [--laeufe N] [--callgrind N] [--dorvak PROGRAMM]; --callgrind only where
// `mit_callgrind`. Runs below `kleinste_laeufe` are refused.
inline Startaufruf startaufruf_lesen(int argc, char* argv[], const std::string& name,
                                     bool mit_callgrind, int kleinste_laeufe) {
    startname = name;
    Startaufruf aufruf;
    std::error_code fehler;
    aufruf.hier = std::filesystem::read_symlink("/proc/self/exe", fehler).parent_path();
    if (fehler)
        abbrechen("/proc/self/exe: " + fehler.message());
    aufruf.dorvak = aufruf.hier.parent_path() / "app" / "dorvak";
    const std::string verwendung = "Aufruf: " + name + " [--laeufe N]" +
                                   (mit_callgrind ? " [--callgrind N]" : "") +
                                   " [--dorvak PROGRAMM]";
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            abbrechen(verwendung);
        if (option == "--laeufe")
            aufruf.laeufe = zahl_lesen(argv[++i], kleinste_laeufe);
        else if (mit_callgrind && option == "--callgrind")
            aufruf.laeufe_callgrind = zahl_lesen(argv[++i], 0);
        else if (option == "--dorvak")
            aufruf.dorvak = std::filesystem::absolute(argv[++i]);
        else
            abbrechen("unbekannte Option " + option);
    }
    return aufruf;
}

// A new folder in TMPDIR, as every temporary folder of the tests. The game keeps its
// statistics file in its working folder; ended at its first frame, it never writes it.
inline std::filesystem::path arbeitsordner_anlegen() {
    std::error_code fehler;
    std::string vorlage =
        (std::filesystem::temp_directory_path(fehler) / "dorvak-bench-XXXXXX").string();
    if (fehler)
        abbrechen("kein temporärer Ordner: " + fehler.message());
    if (!mkdtemp(vorlage.data()))
        abbrechen(std::string("mkdtemp: ") + std::strerror(errno));
    return vorlage;
}

// Removes that folder; a folder left in TMPDIR is only noted.
inline void arbeitsordner_entfernen(const std::filesystem::path& ordner) {
    std::error_code fehler;
    std::filesystem::remove_all(ordner, fehler);
    if (fehler)
        std::fprintf(stderr, "%s: %s bleibt: %s\n", startname.c_str(), ordner.c_str(),
                     fehler.message().c_str());
}

} // namespace bench
