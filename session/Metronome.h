#pragma once

#include "platform/PeriodicTimer.h"

#include <functional>

// Ticks at a tempo in beats per minute. The metronome makes no sound itself:
// on every tick it calls the tick handler its owner gave it (the session
// window's plays its metronome sound).
//
// Ticks come on the timer's own thread, so their rhythm does not depend on how
// busy the interface is; the handler must only do work that is safe beside the
// interface thread and should not wait. Start, Stop and SetTempo belong to the
// interface thread.
class TMetronome {
public:
    using TTickHandler = std::function<void()>;

    // A tempo below 1 becomes 1. The metronome starts stopped. An empty
    // handler makes a silent metronome.
    TMetronome(int tempo, TTickHandler onTick);
    ~TMetronome();
    TMetronome(const TMetronome&) = delete;
    TMetronome& operator=(const TMetronome&) = delete;

    // Starts ticking: the first tick one period from now. Returns whether the
    // metronome runs; it stays stopped when the system refuses a timer.
    bool Start();
    // Stops ticking; once it returns the tick handler is not running and is
    // not called again. Does nothing on a stopped metronome.
    void Stop();
    bool IsActive() const { return Active; }

    int GetTempo() const { return Tempo; }
    // Stores the tempo (below 1 becomes 1); a running metronome restarts at
    // once with the new period, its rhythm counted from now.
    void SetTempo(int tempo);

    // The time between ticks at a tempo, in whole milliseconds (60000 div
    // tempo), and never less than 1 ms: tempos above 60000 beats per minute
    // tick every millisecond.
    static int PeriodMilliseconds(int tempo);

private:
    int Tempo;
    bool Active = false;
    TTickHandler OnTick;
    TPeriodicTimer Timer;
};
