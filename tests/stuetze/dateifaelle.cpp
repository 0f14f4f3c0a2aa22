#include "dateifaelle.h"

#include <limits>

using namespace std::string_literals; // "…"s keeps NUL bytes

namespace {

constexpr Zaehler max = std::numeric_limits<Zaehler>::max();
constexpr Zaehler min = std::numeric_limits<Zaehler>::min();
const Spielstatistik sieben{7, 5, 2, 14};

enum Pruefung { nur_laden, auch_im_prozess };

std::vector<Dateifall> faelle_anlegen() {
    std::vector<Dateifall> faelle;
    // Bytes as the game writes them, or as a player's editor saves them without losing a
    // number: read quietly, and left as they are until the next save.
    const auto sauber = [&](const char* name, std::string bytes, Spielstatistik zaehler,
                            Pruefung pruefung = nur_laden) {
        faelle.push_back({name,
                          Eintrag::datei(std::move(bytes)),
                          zaehler,
                          {},
                          false,
                          pruefung == auch_im_prozess});
    };
    // Bytes the game does not write: read leniently, and the original kept aside.
    const auto unsauber = [&](const char* name, std::string bytes, Spielstatistik zaehler,
                              Pruefung pruefung = nur_laden) {
        faelle.push_back({name,
                          Eintrag::datei(std::move(bytes)),
                          zaehler,
                          {},
                          true,
                          pruefung == auch_im_prozess});
    };
    const auto unlesbar = [&](const char* name, Eintrag eintrag, std::errc fehler, bool aufbewahrt,
                              Pruefung pruefung) {
        faelle.push_back(
            {name, std::move(eintrag), {}, fehler, aufbewahrt, pruefung == auch_im_prozess});
    };

    // Line ends and the byte order mark.
    sauber("CR LF", "7\r\n5\r\n2\r\n14\r\n", sieben);
    sauber("Byte-Order-Mark", "\xEF\xBB\xBF"s + "7\r\n5\r\n2\r\n14\r\n", sieben, auch_im_prozess);
    unsauber("doppelte Byte-Order-Mark", "\xEF\xBB\xBF\xEF\xBB\xBF"s + "7\r\n5\r\n2\r\n14\r\n",
             {0, 5, 2, 14});
    unsauber("halbe Byte-Order-Mark", "\xEF\xBB\r\n5\r\n", {0, 5, 0, 0});
    unsauber("Byte-Order-Mark nicht am Anfang", "7\r\n\xEF\xBB\xBF"s + "5\r\n2\r\n14\r\n",
             {7, 0, 2, 14});
    sauber("nur LF", "7\n5\n2\n14\n", sieben, auch_im_prozess);
    unsauber("nur CR", "7\r5\r2\r14\r", sieben, auch_im_prozess);
    unsauber("gemischte Zeilenenden", "4\r\n5\n6\r15\r\n", {4, 5, 6, 15}, auch_im_prozess);
    unsauber("gemischte Zeilenenden, das letzte fehlt", "7\r\n5\n2\r14", sieben);
    unsauber("CR CR LF sind zwei Zeilenenden", "7\r\r\n5\r\n2\r\n14\r\n", {7, 0, 5, 2});
    unsauber("LF vor CR sind zwei Zeilenenden", "4\n\r5\r\n6\r\n15\r\n", {4, 0, 5, 6},
             auch_im_prozess);
    unsauber("CR CR LF und LF CR gemischt", "7\r\r\n5\n\r2\r\n14", {7, 0, 5, 0});
    sauber("ohne letztes Zeilenende", "7\r\n5\r\n2\r\n14", sieben, auch_im_prozess);
    // An editor may leave an empty last line; an in-place save cut short leaves blanks.
    sauber("leere letzte Zeile", "7\r\n5\r\n2\r\n14\r\n\r\n", sieben, auch_im_prozess);
    sauber("Leerzeichen in der letzten Zeile", "7\n5\n2\n14\n   \t ", sieben);
    unsauber("zwei leere Zeilen am Ende", "7\r\n5\r\n2\r\n14\r\n\r\n\r\n", sieben);

    // Blanks, signs and leading zeros.
    sauber("Leerzeichen und Tabs um die Zahl", " 7\t\r\n\t 5 \r\n2  \r\n\t14\r\n", sieben);
    unsauber("eine Zeile nur aus Leerzeichen und Tabs", " 4 \r\n\t5\t\r\n \t \r\n15  \r\n",
             {4, 5, 0, 15}, auch_im_prozess);
    unsauber("Leerzeichen nach dem Minus", "- 7\r\n5\r\n2\r\n14\r\n", {0, 5, 2, 14});
    unsauber("Tabs, Plus und Minus mit Leerzeichen", " 7\t\r\n\t5 \r\n +2\r\n- 14\r\n",
             {7, 5, 0, 0});
    unsauber("Pluszeichen", "+7\r\n5\r\n2\r\n14\r\n", {0, 5, 2, 14});
    unsauber("Vorzeichen vor der Null", "+5\r\n-3\r\n-0\r\n+0\r\n", {0, -3, 0, 0}, auch_im_prozess);
    sauber("führende Nullen", "007\r\n-05\r\n000\r\n0014\r\n", {7, -5, 0, 14});
    sauber("40 führende Nullen", "004\r\n0005\r\n-06\r\n" + std::string(40, '0') + "15\r\n",
           {4, 5, -6, 15}, auch_im_prozess);
    sauber("10000 führende Nullen", std::string(10000, '0') + "7\r\n5\r\n2\r\n14\r\n", sieben);

    // Fractions count as the nearest whole number, a half away from zero; anything else
    // that is not a whole number counts 0.
    unsauber("Brüche", "2.5\r\n-2.5\r\n2.49\r\n-0.5\r\n", {3, -3, 2, -1});
    unsauber("Brüche, die Hälfte von null weg", "1.5\r\n2,5\r\n-2.5\r\n3.49\r\n", {2, 0, -3, 3},
             auch_im_prozess);
    unsauber("Brüche ohne Ziffern davor oder danach", ".5\r\n3.\r\n0.4\r\n7.50\r\n", {0, 0, 0, 8},
             auch_im_prozess);
    unsauber("Bruch ohne Ziffern danach", "3.\r\n5\r\n2\r\n14\r\n", {0, 5, 2, 14});
    unsauber("Komma, Exponent, hex, Punkt ohne Ziffern", "1,5\r\n1e3\r\n0x10\r\n.5\r\n", {});
    unsauber("Exponenten", "1e3\r\n1E3\r\n2e0\r\n0x10\r\n", {}, auch_im_prozess);
    unsauber("Bruch, Exponent, hex, dann Wörter", "1.5\r\n1e3\r\n0x10\r\nsieben\r\n99\r\n",
             {2, 0, 0, 0});
    unsauber("Wörter neben Zahlen", "sieben\r\n5 Spiele\r\n2\r\n-\r\n", {0, 0, 2, 0});
    unsauber("nur Wörter", "viele\r\nSpiele\r\nnull\r\nnichts\r\n", {}, auch_im_prozess);
    unsauber("NUL-Bytes", "7\0\r\n5\r\n\0\r\n14\r\n\0"s, {0, 5, 0, 14});
    unsauber("NUL-Byte in einer Zahl", "7\0\r\n\0\r\n2\r\n1\0"s + "4\r\n", {0, 0, 2, 0});
    // Octal escapes, since a hex escape would swallow the digit after it.
    unsauber("Binärmüll mit NUL", "\0\1\3777\r\n\0\r\n5\r\n\376\377\0"s, {0, 0, 5, 0},
             auch_im_prozess);
    unsauber("Kopf eines PNG-Bildes", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE\x01\x80"s, {});

    // Too few lines, too many, empty ones. An empty file holds nothing worth keeping.
    sauber("leer", "", {});
    unsauber("nur leere Zeilen", "\r\n\r\n\r\n\r\n", {});
    unsauber("leere Zeilen", "\r\n5\r\n\r\n14\r\n", {0, 5, 0, 14});
    sauber("vier Nullen", "0\r\n0\r\n0\r\n0\r\n", {});
    unsauber("eine Zeile", "7\r\n", {7, 0, 0, 0}, auch_im_prozess);
    unsauber("zwei Zeilen", "7\r\n5\r\n", {7, 5, 0, 0}, auch_im_prozess);
    unsauber("drei Zeilen", "7\r\n8\r\n9\r\n", {7, 8, 9, 0}, auch_im_prozess);
    unsauber("fünf Zeilen", "7\r\n5\r\n2\r\n14\r\n99\r\n", sieben, auch_im_prozess);

    // The ends of the counter type, where a number beyond stays; at the ends a real start
    // counts a game and saves it, which the store alone does not.
    sauber("Grenzen von int64",
           "9223372036854775807\r\n-9223372036854775808\r\n9223372036854775807\r\n"
           "9223372036854775807\r\n",
           {max, min, max, max}, auch_im_prozess);
    sauber("größte Werte überall",
           "9223372036854775807\r\n"s + "9223372036854775807\r\n" + "9223372036854775807\r\n" +
               "9223372036854775807\r\n",
           {max, max, max, max}, auch_im_prozess);
    unsauber("eins jenseits der Grenzen bleibt an der Grenze",
             "9223372036854775808\r\n-9223372036854775809\r\n2\r\n14\r\n", {max, min, 2, 14},
             auch_im_prozess);
    unsauber("größter Wert und ein halb", "9223372036854775807.5\r\n5\r\n2\r\n14\r\n",
             {max, 5, 2, 14});
    unsauber("jenseits von uint64",
             "9223372036854775808\r\n-9223372036854775809\r\n18446744073709551616\r\n-0\r\n",
             {max, min, max, 0});
    unsauber("10000 Ziffern", std::string(10000, '9') + "\r\n5\r\n2\r\n14\r\n", {max, 5, 2, 14},
             auch_im_prozess);
    unsauber("400 Ziffern, 400 Nullen vor einer Zahl",
             std::string(400, '9') + "\r\n" + std::string(400, '0') + "5\r\n-" +
                 std::string(400, '0') + "2\r\n14\r\n",
             {max, 5, -2, 14});
    // The fourth line crosses the read limit: only its leading zeros and the 4 lie before
    // it, the "x" that would spoil it lies beyond.
    const std::string vor_grenze = "1\r\n2\r\n3\r\n";
    unsauber("Zeile über die Lesegrenze",
             vor_grenze + std::string(hoechstens_lesen - vor_grenze.size() - 1, '0') + "4x\r\n",
             {1, 2, 3, 4});

    // A large file is read only in part, in bounded memory. Sparse, it takes no room; read to
    // its end, it would take minutes.
    faelle.push_back({"1 TiB mit Loch",
                      Eintrag::duenn("4\r\n5\r\n6\r\n15\r\n", 1ull << 40),
                      {4, 5, 6, 15},
                      {},
                      true,
                      true});

    // Nothing but a regular file is read: the start neither hangs, nor reads endlessly, nor
    // opens a FIFO or a device, and a real start warns once its window is visible. What
    // stands in the file's place is kept aside, but a directory, which nothing replaces.
    unlesbar("Verzeichnis", Eintrag::verzeichnis(), std::errc::is_a_directory, false,
             auch_im_prozess);
    unlesbar("FIFO ohne Schreiber", Eintrag::fifo(), std::errc::invalid_argument, true,
             auch_im_prozess);
    unlesbar("Verknüpfung auf /dev/zero", Eintrag::verknuepfung("/dev/zero"),
             std::errc::invalid_argument, true, auch_im_prozess);
    // A link that leads nowhere gets its target, as a plain truncating open would make it.
    faelle.push_back(
        {"hängende Verknüpfung", Eintrag::haengende_verknuepfung(), {}, {}, false, true});
    unlesbar("Verknüpfung auf sich selbst", Eintrag::schleife(),
             std::errc::too_many_symbolic_link_levels, true, nur_laden);
    unlesbar("Verknüpfungsschleife über zwei Namen", Eintrag::schleife("Schleife"),
             std::errc::too_many_symbolic_link_levels, true, auch_im_prozess);
    unlesbar("Ordner fehlt", Eintrag::ordner_fehlt(), std::errc::no_such_file_or_directory, false,
             nur_laden);
    unlesbar("unter einer Datei", Eintrag::unter_datei(), std::errc::not_a_directory, false,
             nur_laden);
    return faelle;
}

} // namespace

const std::vector<Dateifall>& dateifaelle() {
    static const std::vector<Dateifall> faelle = faelle_anlegen();
    return faelle;
}
