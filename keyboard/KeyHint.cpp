#include "keyboard/KeyHint.h"

#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

class TEventLoopHintTimer : public THintTimer {
public:
    TEventLoopHintTimer()
    {
        Timer.setSingleShot(true);
        Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            if (OnTimeout)
                OnTimeout();
        });
    }
    void Start(int ms) override { Timer.start(ms); }
    void Stop() override { Timer.stop(); }
    bool IsActive() const override { return Timer.isActive(); }
    std::int64_t Now() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    QTimer Timer;
};

} // namespace

THintMode HintModeFromInt(int value)
{
    switch (value) {
    case static_cast<int>(THintMode::Off):
    case static_cast<int>(THintMode::AtOnce):
    case static_cast<int>(THintMode::Delayed):
        return static_cast<THintMode>(value);
    default:
        return DefaultHintMode;
    }
}

int ValidHintDelay(int ms)
{
    return std::clamp(ms, 0, MaxHintDelay);
}

THintMode NextHintMode(THintMode mode)
{
    switch (mode) {
    case THintMode::Off:
        return THintMode::AtOnce;
    case THintMode::AtOnce:
        return THintMode::Delayed;
    case THintMode::Delayed:
        break;
    }
    return THintMode::Off;
}

std::unique_ptr<THintTimer> MakeHintTimer()
{
    return std::make_unique<TEventLoopHintTimer>();
}

TKeyHint::TKeyHint(std::unique_ptr<THintTimer> timer)
{
    SetTimer(std::move(timer));
}

void TKeyHint::SetTimer(std::unique_ptr<THintTimer> timer)
{
    if (DelayTimer)
        DelayTimer->Stop();
    DelayTimer = std::move(timer);
    DelayTimer->OnTimeout = [this] { Elapsed(); };
    Restart();
    Apply();
}

void TKeyHint::SetMode(THintMode mode)
{
    HintMode = mode;
    Restart();
    Apply();
}

void TKeyHint::SetDelay(int ms)
{
    DelayMs = ValidHintDelay(ms);
    Restart();
    Apply();
}

void TKeyHint::SetExpected(const THintKeys& keys)
{
    ExpectedKeys = keys;
    Apply();
}

void TKeyHint::KeyDown()
{
    if (HintMode != THintMode::Delayed)
        return;
    LastKey = DelayTimer->Now();
    Quiet = false;
    if (!DelayTimer->IsActive())
        DelayTimer->Start(DelayMs);
    Apply();
}

// The delay counts from now.
void TKeyHint::Restart()
{
    Quiet = false;
    DelayTimer->Stop();
    if (HintMode == THintMode::Delayed) {
        LastKey = DelayTimer->Now();
        DelayTimer->Start(DelayMs);
    }
}

void TKeyHint::Elapsed()
{
    if (HintMode != THintMode::Delayed)
        return;
    const std::int64_t since = DelayTimer->Now() - LastKey;
    if (since >= DelayMs) {
        Quiet = true;
        Apply();
    } else {
        // Keys came meanwhile: wait for the rest of the delay after the last.
        DelayTimer->Start(static_cast<int>(DelayMs - since));
    }
}

void TKeyHint::Apply()
{
    const bool shown = HintMode == THintMode::AtOnce || (HintMode == THintMode::Delayed && Quiet);
    const THintKeys target = shown ? ExpectedKeys : THintKeys{};
    if (target == LitKeys)
        return;
    const THintKeys before = LitKeys;
    LitKeys = target;
    if (OnChange)
        OnChange(before);
}
