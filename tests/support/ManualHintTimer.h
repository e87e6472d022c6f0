#pragma once

#include "keyboard/KeyHint.h"

#include <cstdint>
#include <memory>

// A hint timer whose clock moves only when the test says: Advance runs the
// time forward and fires the timer whenever it comes due on the way, also
// when it is started again meanwhile.
class TManualHintTimer : public THintTimer {
public:
    // Puts a manual timer into the hint, which owns it; the pointer stays
    // valid as long as the hint keeps it.
    static TManualHintTimer* Install(TKeyHint& hint)
    {
        auto timer = std::make_unique<TManualHintTimer>();
        TManualHintTimer* raw = timer.get();
        hint.SetTimer(std::move(timer));
        return raw;
    }

    void Start(int ms) override
    {
        Active = true;
        Due = Clock + ms;
        ++Starts;
    }
    void Stop() override { Active = false; }
    bool IsActive() const override { return Active; }
    std::int64_t Now() const override { return Clock; }

    void Advance(int ms)
    {
        const std::int64_t end = Clock + ms;
        while (Active && Due <= end) {
            Clock = Due;
            Active = false;
            if (OnTimeout)
                OnTimeout();
        }
        Clock = end;
    }

    int Starts = 0;

private:
    std::int64_t Clock = 100000;
    std::int64_t Due = 0;
    bool Active = false;
};
