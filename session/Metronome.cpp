/*
 * Runs the metronome on a periodic timer: Start arms it with the period of the stored tempo, Stop
 * disarms it, and SetTempo restarts a running timer so the new period applies.
 */
#include "session/Metronome.h"

#include <chrono>

namespace {

int ValidTempo(int tempo)
{
    return tempo > 0 ? tempo : 1;
}

} // namespace

TMetronome::TMetronome(int tempo, TTickHandler onTick)
    : Tempo(ValidTempo(tempo)), OnTick(std::move(onTick))
{
}

TMetronome::~TMetronome()
{
    Stop();
}

bool TMetronome::Start()
{
    const auto period = std::chrono::milliseconds(PeriodMilliseconds(Tempo));
    Active = Timer.Start(period, [this] {
        if (OnTick)
            OnTick();
    });
    return Active;
}

void TMetronome::Stop()
{
    Timer.Stop();
    Active = false;
}

void TMetronome::SetTempo(int tempo)
{
    Tempo = ValidTempo(tempo);
    if (Active) {
        Stop();
        Start();
    }
}

int TMetronome::PeriodMilliseconds(int tempo)
{
    // At 45 beats per minute, 60000 / 45 = 1333 ms between ticks.
    const int period = 60000 / ValidTempo(tempo);
    return period > 0 ? period : 1;
}
