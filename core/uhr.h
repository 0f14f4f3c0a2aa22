// The clock that times a field's flash: monotonic, so changes of the time of day cannot
// stretch or cut a flash.
#pragma once

#include <chrono>

class Uhr {
  public:
    virtual ~Uhr() = default;
    virtual std::chrono::nanoseconds jetzt() = 0;
};

class MonotoneUhr final : public Uhr {
  public:
    std::chrono::nanoseconds jetzt() override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
};
