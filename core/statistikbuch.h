// Where the game counts its games: the statistics file's owner, or a record in tests.
#pragma once

#include "spielstatistik.h"

#include <system_error>

class Statistikbuch {
  public:
    virtual ~Statistikbuch() = default;

    // At start-up: reads the counters. An error leaves them at 0 and says why.
    virtual std::error_code laden() = 0;

    // A finished game with its result.
    virtual void partie_zaehlen(Ergebnis ergebnis) = 0;

    // The counters with every game counted so far.
    virtual Spielstatistik zaehler() const = 0;
};
