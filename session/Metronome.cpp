#include "session/Metronome.h"

#include <chrono>

namespace {

TMetronome::TTickHandler& Handler()
{
    static TMetronome::TTickHandler handler;
    return handler;
}

int ValidTempo(int tempo)
{
    return tempo > 0 ? tempo : 1;
}

} // namespace

TMetronome::TMetronome(int tempo) : Tempo(ValidTempo(tempo)) {}

TMetronome::~TMetronome()
{
    Stop();
}

bool TMetronome::Start()
{
    const auto period = std::chrono::milliseconds(PeriodMilliseconds(Tempo));
    Active = Timer.Start(period, [] {
        if (const auto& handler = Handler())
            handler();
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
    const int period = 60000 / ValidTempo(tempo);
    return period > 0 ? period : 1;
}

void TMetronome::SetTickHandler(TTickHandler handler)
{
    Handler() = std::move(handler);
}

const TMetronome::TTickHandler& TMetronome::TickHandler()
{
    return Handler();
}
