#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// When the next-key hint shows. The numbers are what the profile stores.
enum class THintMode : int { Off = 0, AtOnce = 1, Delayed = 2 };

constexpr THintMode DefaultHintMode = THintMode::Delayed;
constexpr int DefaultHintDelay = 1000; // ms
constexpr int MaxHintDelay = 60000;

// A stored mode outside the three known ones falls back to the default; a
// delay is kept within 0 .. MaxHintDelay.
THintMode HintModeFromInt(int value);
int ValidHintDelay(int ms);
// Off -> at once -> after the delay -> off.
THintMode NextHintMode(THintMode mode);

// The keys lit for one expected character: the key that types it and, when
// the character is the key's shifted one, the Shift key of the other hand.
// Keys are scan codes, 0 for none. The zones name the fingers: the key's own
// finger zone, and the little finger of the Shift key's hand.
struct THintKeys {
    int Key = 0;
    int Zone = 0;
    int Shift = 0;
    int ShiftZone = 0;

    bool Empty() const { return Key == 0; }
    bool operator==(const THintKeys&) const = default;
};

// The one-shot timer and the millisecond clock behind the delayed hint, apart
// so that tests step the time by hand.
class THintTimer {
public:
    virtual ~THintTimer() = default;
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Milliseconds of a clock that never steps back.
    virtual std::int64_t Now() const = 0;

    std::function<void()> OnTimeout;
};

// A timer of the interface thread's event loop and the steady clock.
std::unique_ptr<THintTimer> MakeHintTimer();

// Decides which keys the hint lights. At once: the keys of the expected
// character, always. After the delay: the same, but only once no key has gone
// down for the delay; every key hides it again. Off: nothing.
//
// A key going down in the delayed mode costs a clock reading; the timer is
// started only when it is not running and, when it fires early because keys
// came meanwhile, runs again for the rest of the delay.
class TKeyHint {
public:
    explicit TKeyHint(std::unique_ptr<THintTimer> timer = MakeHintTimer());

    TKeyHint(const TKeyHint&) = delete;
    TKeyHint& operator=(const TKeyHint&) = delete;

    THintMode Mode() const { return HintMode; }
    void SetMode(THintMode mode);
    int Delay() const { return DelayMs; }
    void SetDelay(int ms);

    // The keys of the character to type next (empty: none).
    const THintKeys& Expected() const { return ExpectedKeys; }
    void SetExpected(const THintKeys& keys);
    // A key went down.
    void KeyDown();

    // What is lit now.
    const THintKeys& Lit() const { return LitKeys; }
    // Called after the lit keys changed, with what was lit before.
    std::function<void(const THintKeys& before)> OnChange;

    // Replaces the timer (tests); the delay starts again.
    void SetTimer(std::unique_ptr<THintTimer> timer);
    THintTimer& Timer() { return *DelayTimer; }

private:
    void Restart();
    void Elapsed();
    void Apply();

    std::unique_ptr<THintTimer> DelayTimer;
    THintMode HintMode = DefaultHintMode;
    int DelayMs = DefaultHintDelay;
    THintKeys ExpectedKeys;
    THintKeys LitKeys;
    std::int64_t LastKey = 0;
    bool Quiet = false; // delayed mode: the delay has passed without a key
};
