// Qt's own texts (context menus of text boxes, buttons of message boxes) in German, like
// the rest of the program, whatever language the user's system is set to.
#pragma once

class QCoreApplication;

// Loads Qt's German translation and installs it in `anwendung`, which keeps it. False when
// the translation is not installed (package qt6-translations-l10n); Qt's texts stay English.
bool qt_texte_auf_deutsch(QCoreApplication& anwendung);
