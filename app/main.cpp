// Dorvak: answers its command line, or starts the game with the real dice and clock,
// keeping its counters in the directory it is started from.
#include "aufruf.h"
#include "ohne_anzeige.h"
#include "plattform.h"
#include "start.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    programm_ausweisen();
    if (const std::optional<int> status = eigene_optionen_beantworten(argc, argv))
        return *status;
    if (const std::optional<int> status = anzeige_pruefen(argc, argv))
        return *status;
    plattform_waehlen(argc, argv);
    QApplication anwendung(argc, argv);
    fensterstart_geglueckt();
    if (const std::optional<int> status = restliche_argumente_pruefen(QApplication::arguments()))
        return *status;
    UhrzeitZufallsquelle quelle;
    MonotoneUhr uhr;
    return dorvak_ausfuehren(quelle, uhr, "Dorvak_.dat");
}
