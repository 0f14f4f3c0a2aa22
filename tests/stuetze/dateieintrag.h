// Makes a file-system entry of a given kind where a program expects its file: a regular
// file with given bytes, a sparse one, a directory, a FIFO, a link to a target (a missing
// one leaves it dangling), a hard link, a loop of links, or a path whose folder is missing
// or is a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct Eintrag {
    enum class Art {
        datei,        // a regular file holding `inhalt`
        duenn,        // `inhalt`, then a hole up to `groesse` bytes
        verzeichnis,  // with a file "inhalt" in it that holds `inhalt`, unless that is empty
        fifo,         // a named pipe nobody writes to
        verknuepfung, // a symbolic link to `ziel`
        harter_link,  // a second name for the file `ziel` beside it
        schleife,     // a link to itself, or through a second link named `ziel` back to itself
        ordner_fehlt, // nothing: the path lies in a folder "fehlt" that does not exist
        unter_datei,  // a regular file "datei" where the path's folder should be
    };

    Art art = Art::datei;
    std::string inhalt;
    std::string ziel;
    std::uint64_t groesse = 0;

    static Eintrag datei(std::string inhalt) { return {Art::datei, std::move(inhalt), {}, 0}; }
    static Eintrag duenn(std::string inhalt, std::uint64_t groesse) {
        return {Art::duenn, std::move(inhalt), {}, groesse};
    }
    static Eintrag verzeichnis(std::string inhalt = {}) {
        return {Art::verzeichnis, std::move(inhalt), {}, 0};
    }
    static Eintrag fifo() { return {Art::fifo, {}, {}, 0}; }
    static Eintrag verknuepfung(std::string ziel) {
        return {Art::verknuepfung, {}, std::move(ziel), 0};
    }
    static Eintrag harte_verknuepfung(std::string ziel) {
        return {Art::harter_link, {}, std::move(ziel), 0};
    }
    // A link to a name beside it that nothing else takes.
    static Eintrag haengende_verknuepfung() { return verknuepfung("nirgends"); }
    static Eintrag schleife(std::string ueber = {}) {
        return {Art::schleife, {}, std::move(ueber), 0};
    }
    static Eintrag ordner_fehlt() { return {Art::ordner_fehlt, {}, {}, 0}; }
    static Eintrag unter_datei() { return {Art::unter_datei, {}, {}, 0}; }
};

struct Angelegt {
    std::filesystem::path pfad;                   // where the program is to look for its file
    std::vector<std::filesystem::path> eintraege; // what was made beside it, the entry first
    std::string fehler;                           // why it could not be made; empty if it was
    explicit operator bool() const { return fehler.empty(); }
};

// Makes `eintrag` at `pfad`. The folder must exist and nothing may stand at `pfad` yet.
Angelegt eintrag_anlegen(const std::filesystem::path& pfad, const Eintrag& eintrag);
