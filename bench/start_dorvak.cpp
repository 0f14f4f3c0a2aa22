// The game's start-up exactly as app/main.cpp runs it, ended right after the main window's
// first paint; the game itself has no switch for that.
#include "erstes_bild.h"

#include "app/start.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    Erstes_Bild bild;
    UhrzeitZufallsquelle quelle;
    MonotoneUhr uhr;
    return dorvak_ausfuehren(quelle, uhr, "Dorvak_.dat");
}
