// The fake clocks, each named for how it moves. The game looks at its clock while a field
// flashes; these decide how long a flash takes without anyone waiting for it.
#pragma once

#include "core/spiel.h"
#include "core/uhr.h"

#include <chrono>
#include <cstdint>
#include <random>

// Stands still; only a game view that waits moves it, by the time it was asked to wait. A
// flash then lasts exactly what the game asks for.
class WarteUhr final : public Uhr {
  public:
    std::chrono::nanoseconds jetzt() override { return zeit_; }
    void warten(std::chrono::nanoseconds dauer) { zeit_ += dauer; }

  private:
    std::chrono::nanoseconds zeit_{std::chrono::hours{23}}; // any start will do
};

// Moves on by a whole flash at every look, so every flash ends at its first look and a roll
// runs without waiting.
class UeberspringendeUhr final : public Uhr {
  public:
    std::chrono::nanoseconds jetzt() override {
        return zeit_ += blinkdauer + std::chrono::milliseconds{1};
    }

  private:
    std::chrono::nanoseconds zeit_{};
};

// Moves on at every look by a step drawn from its seed: nearly always past a flash's end, so
// a roll runs without waiting, and one look in fifty 1 ms short of it, so that the window
// really waits in its own event loop now and then. A seed gives the same steps with every
// standard library.
class ZufallsSprungUhr final : public Uhr {
  public:
    explicit ZufallsSprungUhr(std::uint64_t saat) : zufall_(saat) {}
    std::chrono::nanoseconds jetzt() override {
        ++blicke;
        const bool kurz = zufall_() % 1000 < 20;
        zeit_ += kurz ? blinkdauer - std::chrono::milliseconds{1}
                      : blinkdauer + std::chrono::milliseconds{1};
        return zeit_;
    }

    long blicke = 0; // looks so far

  private:
    std::mt19937_64 zufall_;
    std::chrono::nanoseconds zeit_{};
};
