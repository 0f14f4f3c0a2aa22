// Where the dice get their luck from: the real generator, or scripted values in tests.
#pragma once

#include <random>

class Zufallsquelle {
  public:
    virtual ~Zufallsquelle() = default;
    // Gives a fresh seed; called once when the game starts.
    virtual void neu_saeen() = 0;
    // A uniform value r with 0 <= r < 1.
    virtual float naechster_wert() = 0;
};

// Our own generator, seeded from the clock: mt19937's output is fixed by the C++ standard,
// so a pinned seed gives the same dice with every standard library.
class UhrzeitZufallsquelle final : public Zufallsquelle {
  public:
    void neu_saeen() override;
    float naechster_wert() override;

  private:
    std::mt19937 generator_;
};
