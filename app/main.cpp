// Dorvak: starts the game with the real dice and clock, keeping its counters in the
// directory it is started from.
#include "start.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    UhrzeitZufallsquelle quelle;
    MonotoneUhr uhr;
    return dorvak_ausfuehren(quelle, uhr, "Dorvak_.dat");
}
