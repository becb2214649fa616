// Small building blocks shared by the effects and the music: a repeatable noise source,
// oscillators, filters and envelopes, all per sample at SOUNDGEN_RATE.
#pragma once
#include <cmath>
#include <cstdint>

#include "soundgen.h"

constexpr double TWO_PI = 6.283185307179586;

// Noise from a fixed-seed linear congruential generator: the same sound every build.
struct Noise {
  uint32_t state;  // generator state
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  double Next() {  // -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// An oscillator phase in cycles, advanced by a frequency each sample.
struct Phase {
  double cycles = 0.0;  // 0..1
  double Step(double hz) {
    double now = cycles;
    cycles += hz / SOUNDGEN_RATE;
    cycles -= std::floor(cycles);
    return now;
  }
};

inline double Sine(double cycles) { return std::sin(TWO_PI * cycles); }
inline double Saw(double cycles) { return 2.0 * cycles - 1.0; }
inline double Square(double cycles, double duty) { return cycles < duty ? 1.0 : -1.0; }
inline double Triangle(double cycles) {
  return cycles < 0.5 ? 4.0 * cycles - 1.0 : 3.0 - 4.0 * cycles;
}

// One-pole low-pass filter.
struct LowPass {
  double y = 0.0;  // last output
  double Run(double x, double hz) {
    double a = 1.0 - std::exp(-TWO_PI * hz / SOUNDGEN_RATE);
    y += a * (x - y);
    return y;
  }
};

// State-variable filter (low-pass and band-pass outputs), stable below a sixth of the rate.
struct Svf {
  double low = 0.0;   // low-pass state
  double band = 0.0;  // band-pass state
  void Run(double x, double hz, double damping) {
    if (hz > SOUNDGEN_RATE / 6.5) hz = SOUNDGEN_RATE / 6.5;
    double f = 2.0 * std::sin(TWO_PI * 0.5 * hz / SOUNDGEN_RATE);
    low += f * band;
    double high = x - low - damping * band;
    band += f * high;
  }
};

// Attack-decay envelope: linear rise over attack seconds, then exponential fall at rate.
inline double AttackDecay(double t, double attack, double rate) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) * rate);
}

// A short linear fade-out over the last fade seconds before end, for clean sample ends.
inline double EndFade(double t, double end, double fade) {
  if (t >= end) return 0.0;
  if (t > end - fade) return (end - t) / fade;
  return 1.0;
}
