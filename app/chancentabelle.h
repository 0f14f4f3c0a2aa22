// The table `dorvak --chancen` prints: the odds of all 81 fields under one factor.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The menu entry (1..11) of a factor written as the player writes it: one decimal after a
// point or a comma ("1.5", "1,5"), or "1" and "2"; nothing for anything else.
std::optional<int> faktor_eintrag(const QString& text);

// The eleven factors for an error message: "1,0, 1,1, …" reads badly, so "1,0; 1,1; …".
QString erlaubte_faktoren(const QLocale& sprache);

// A heading, then one line per field with its chances to win, draw and lose in percent, in
// aligned columns with the locale's separator; the best field is marked.
QString chancentabelle(int eintrag, const QLocale& sprache);
