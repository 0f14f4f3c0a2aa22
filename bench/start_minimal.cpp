// The reference for the start-up: the smallest Qt Widgets window, one label in a window
// of the size given. bench_start loads the same first-paint report into it as into the game.
//   bench_start_minimal BREITE HOEHE
#include <QApplication>
#include <QLabel>

#include <charconv>
#include <cstring>

namespace {

int pixel(const char* text) {
    int wert = 0;
    const char* ende = text + std::strlen(text);
    const auto [rest, fehler] = std::from_chars(text, ende, wert);
    if (fehler != std::errc{} || rest != ende || wert < 1 || wert > 10000)
        qFatal("keine Fenstergröße in Pixeln: %s", text);
    return wert;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    if (argc != 3)
        qFatal("Aufruf: bench_start_minimal BREITE HOEHE");
    QWidget fenster;
    fenster.resize(pixel(argv[1]), pixel(argv[2]));
    QLabel label(QStringLiteral("Dorvak"), &fenster);
    fenster.show();
    return QApplication::exec();
}
