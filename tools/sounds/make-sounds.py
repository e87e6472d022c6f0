#!/usr/bin/env python3
"""Makes the program's sounds: Click.wav (a soft key click), Error.wav (a low
two-note buzz, easy to tell from the click without looking) and Metronome.wav
(a wood-block tick). Mono, 44.1 kHz, 16-bit PCM; synthesised from scratch with
a fixed random seed, so every run writes the same bytes.

usage: make-sounds.py [output folder]   (default: data/Environment/Sounds)
"""
import math
import pathlib
import random
import struct
import sys
import wave

RATE = 44100


def silence(ms):
    return [0.0] * int(RATE * ms / 1000)


def damped_sine(frequency, amplitude, decay_ms, length_ms, phase=0.0):
    tau = decay_ms / 1000
    return [amplitude * math.exp(-(i / RATE) / tau) *
            math.sin(2 * math.pi * frequency * i / RATE + phase)
            for i in range(int(RATE * length_ms / 1000))]


def noise_burst(amplitude, decay_ms, length_ms, smoothing, rng):
    """White noise through a one-pole low-pass (smoothing 0..1, higher is
    duller), decaying exponentially."""
    tau = decay_ms / 1000
    out, state = [], 0.0
    for i in range(int(RATE * length_ms / 1000)):
        state = smoothing * state + (1 - smoothing) * rng.uniform(-1, 1)
        out.append(amplitude * math.exp(-(i / RATE) / tau) * state)
    return out


def hollow_tone(frequency, length_ms, fade_ms):
    """Odd harmonics only: a soft, reedy buzz."""
    n, fade = int(RATE * length_ms / 1000), int(RATE * fade_ms / 1000)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * frequency * k * t) / k for k in (1, 3, 5, 7))
        envelope = min(1.0, i / fade, (n - 1 - i) / fade)
        out.append(v * envelope)
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def shape(samples, attack_ms, release_ms, peak):
    """Soft start and end (no step at either edge), then scaled to the peak."""
    attack, release = int(RATE * attack_ms / 1000), int(RATE * release_ms / 1000)
    n = len(samples)
    out = []
    for i, v in enumerate(samples):
        gain = 1.0
        if i < attack:
            gain = i / attack
        if i >= n - release:
            gain = min(gain, (n - 1 - i) / release)
        out.append(v * gain)
    top = max(abs(v) for v in out)
    return [v * peak / top for v in out]


def click(rng):
    return shape(mix(noise_burst(0.6, 3, 30, 0.55, rng),
                     damped_sine(1900, 0.5, 5, 30),
                     damped_sine(420, 0.6, 8, 30)),
                 attack_ms=0.4, release_ms=6, peak=0.5)


def error():
    return shape(hollow_tone(392, 110, 8) + silence(25) + hollow_tone(294, 140, 10),
                 attack_ms=2, release_ms=12, peak=0.45)


def wood_block(rng):
    return shape(mix(damped_sine(1020, 1.0, 14, 90),
                     damped_sine(2610, 0.45, 6, 90, 0.7),
                     damped_sine(4170, 0.2, 3, 90, 1.9),
                     noise_burst(0.35, 1.2, 10, 0.2, rng)),
                 attack_ms=0.3, release_ms=10, peak=0.6)


def write(path, samples):
    frames = b''.join(struct.pack('<h', max(-32767, min(32767, round(v * 32767))))
                      for v in samples)
    with wave.open(str(path), 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    print(f'{path}: {len(samples) * 1000 // RATE} ms, peak {max(abs(v) for v in samples):.2f}')


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / 'data/Environment/Sounds'
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20261212)
    write(folder / 'Click.wav', click(rng))
    write(folder / 'Error.wav', error())
    write(folder / 'Metronome.wav', wood_block(rng))


if __name__ == '__main__':
    main()
