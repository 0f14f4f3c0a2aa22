/*
 * Installs Qt's German translation in an application, which becomes the translator's parent; a
 * failed load or install deletes it at once and returns false.
 */
#include "qt_deutsch.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool qt_texte_auf_deutsch(QCoreApplication& anwendung) {
    auto* uebersetzung = new QTranslator(&anwendung);
    if (!uebersetzung->load(QStringLiteral("qtbase_de"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(uebersetzung)) {
        delete uebersetzung;
        return false;
    }
    return true;
}
