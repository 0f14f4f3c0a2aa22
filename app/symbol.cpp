/*
 * Hands the resource path ":/dorvak/dorvak" to symbol_aus_bitmaps for the program's icon.
 */
#include "symbol.h"

#include "fensterbasis/symbolbilder.h"

QIcon dorvak_symbol() {
    return symbol_aus_bitmaps(QStringLiteral(":/dorvak/dorvak"));
}
