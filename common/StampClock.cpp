#include "common/StampClock.h"

void TStampClock::Calibrate(std::uint32_t before, std::uint32_t stamp, std::uint32_t after)
{
    Offset = before - stamp;
    CalibratedAt = after;
    Calibrated = true;
}

bool TStampClock::NeedsCalibration(std::uint32_t now) const
{
    return !Calibrated || now - CalibratedAt > CalibrationAge;
}

std::uint32_t TStampClock::EventTime(std::uint32_t stamp, std::uint32_t now)
{
    std::uint32_t time = Place(stamp, now);
    // Events come in the order they happened: one placed before its
    // predecessor (after the offset moved) takes the predecessor's time.
    const std::uint32_t back = Last - time;
    if (HasLast && back != 0 && back <= MaxDelay)
        time = Last;
    Last = time;
    HasLast = true;
    return time;
}

std::uint32_t TStampClock::Place(std::uint32_t stamp, std::uint32_t now)
{
    if (stamp == 0 || !Calibrated)
        return now;
    const std::uint32_t time = stamp + Offset;
    if (now - time <= MaxDelay)
        return time;
    const std::uint32_t lead = time - now;
    if (lead > MaxLead)
        return now; // a stamp of some other clock
    // The other clock runs ahead of ours: follow it, so that events are not
    // placed in the future.
    Offset -= lead;
    return now;
}
