#pragma once

#include <cstdint>

// Places events stamped by another millisecond clock (the display server's)
// on the program's millisecond clock, so a key keeps the time it was pressed
// however late the interface thread reaches it. Both clocks are 32-bit
// readings that wrap; the map is an offset between them, so differences of
// mapped times are exactly the differences of the stamps.
//
// The offset comes from a calibration: a reading of the other clock taken
// between two readings of ours. Until then, and for a stamp the map cannot
// place (from another clock, or far from the calibrated one), the event gets
// the program clock's reading at its delivery, as it would without stamps.
// Mapped times never lie after their delivery and never go back.
class TStampClock {
public:
    // How far a stamp may lie before its delivery (a stalled interface) or
    // after it (the other clock running fast) and still be trusted.
    static constexpr std::uint32_t MaxDelay = 60000;
    static constexpr std::uint32_t MaxLead = 1000;
    // How old a calibration may grow before the clocks are compared again.
    static constexpr std::uint32_t CalibrationAge = 60000;

    // The other clock read stamp while ours moved from before to after.
    // Keeps the earlier edge: an event is then never placed after the moment
    // it happened.
    void Calibrate(std::uint32_t before, std::uint32_t stamp, std::uint32_t after);
    // Forgets the calibration (the other clock is gone).
    void Forget() { Calibrated = false; }
    bool IsCalibrated() const { return Calibrated; }
    // Whether the calibration is missing or older than CalibrationAge at now.
    bool NeedsCalibration(std::uint32_t now) const;

    // The time of an event delivered at now on our clock; stamp 0 means the
    // event has none.
    std::uint32_t EventTime(std::uint32_t stamp, std::uint32_t now);

private:
    std::uint32_t Place(std::uint32_t stamp, std::uint32_t now);

    bool Calibrated = false;
    std::uint32_t Offset = 0; // ours minus theirs, modulo 2^32
    std::uint32_t CalibratedAt = 0;
    bool HasLast = false;
    std::uint32_t Last = 0;
};
