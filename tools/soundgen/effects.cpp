// The twelve effects, each built from tones and filtered noise in the character of its
// event: a cursor tick, a rotation swish, a rise, three explosions, a chain, a vanish, a
// warning beep, a game-over phrase, a menu tick and a clear fanfare.
#include <algorithm>
#include <cmath>

#include "synth.h"

const char* const EFFECT_FILES[EFFECT_COUNT] = {"00.wav",   "01.wav",   "02.wav", "03.wav",
                                                "03_2.wav", "03_3.wav", "04.wav", "05.wav",
                                                "06.wav",   "07.wav",   "08.wav", "09.wav"};

namespace {

using Samples = std::vector<float>;

Samples Blank(double seconds) {
  return Samples(static_cast<size_t>(seconds * SOUNDGEN_RATE), 0.0f);
}

double Seconds(size_t i) { return static_cast<double>(i) / SOUNDGEN_RATE; }

// Scales so the loudest sample sits at peak.
void Normalise(Samples& s, double peak) {
  float top = 0.0f;
  for (float v : s) top = std::max(top, std::fabs(v));
  if (top <= 0.0f) return;
  float gain = static_cast<float>(peak / top);
  for (float& v : s) v *= gain;
}

// A short bell: a sine with a bright inharmonic partial, adding into s from start.
void AddBell(Samples& s, double start, double hz, double length, double level) {
  size_t from = static_cast<size_t>(start * SOUNDGEN_RATE);
  Phase a, b;
  for (size_t i = from; i < s.size(); ++i) {
    double t = Seconds(i - from);
    if (t > length) break;
    double env = AttackDecay(t, 0.002, 7.0 / length) * EndFade(t, length, 0.01);
    s[i] += static_cast<float>(level * env * (Sine(a.Step(hz)) + 0.3 * Sine(b.Step(hz * 2.76))));
  }
}

// An explosion: a falling thump, low-passed noise whose cutoff falls, and crackles.
void AddBurst(Samples& s, double start, double size, uint32_t seed) {
  size_t from = static_cast<size_t>(start * SOUNDGEN_RATE);
  Noise noise(seed);
  Noise crackle(seed + 99);
  LowPass body, body2;
  Phase thump;
  double decay = 9.0 / size;
  for (size_t i = from; i < s.size(); ++i) {
    double t = Seconds(i - from);
    double cutoff = 300.0 + 4500.0 * std::exp(-t * 6.0 / size);
    double rumble = body2.Run(body.Run(noise.Next(), cutoff), cutoff);
    double boomHz = 35.0 + 80.0 * std::exp(-t * 18.0);
    double boom = Sine(thump.Step(boomHz)) * AttackDecay(t, 0.002, 5.0 / size);
    double spark = crackle.Next() > 0.997 - 0.002 * size ? crackle.Next() : 0.0;
    double env = AttackDecay(t, 0.003, decay);
    s[i] += static_cast<float>(env * (1.6 * rumble + 0.3 * spark * std::exp(-t * 3.0)) +
                               0.8 * size * boom);
  }
}

Samples CursorTick() {  // 00: a dry, bright tick
  Samples s = Blank(0.035);
  Phase a, b;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(i);
    double env = AttackDecay(t, 0.001, 110.0) * EndFade(t, 0.035, 0.004);
    s[i] = static_cast<float>(env * (Sine(a.Step(1500.0)) + 0.4 * Sine(b.Step(3010.0))));
  }
  Normalise(s, 0.45);
  return s;
}

Samples RotationSwish() {  // 01: band-passed noise sweeping up, with a small glide
  Samples s = Blank(0.12);
  Noise noise(1);
  Svf filter;
  Phase tone;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(i);
    double u = t / 0.12;
    filter.Run(noise.Next(), 900.0 + 5200.0 * u, 0.5);
    double env = std::sin(3.14159265 * u);
    env *= env;
    s[i] = static_cast<float>(env * (filter.band + 0.12 * Triangle(tone.Step(500.0 + 700.0 * u))));
  }
  Normalise(s, 0.5);
  return s;
}

Samples RiseBloop() {  // 02: a soft rising bloop, gentle since it comes often
  Samples s = Blank(0.2);
  Phase tone;
  LowPass soft;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(i);
    double hz = 220.0 * std::pow(2.0, t / 0.2);
    double env = AttackDecay(t, 0.01, 14.0) * EndFade(t, 0.2, 0.02);
    s[i] = static_cast<float>(env * soft.Run(Square(tone.Step(hz), 0.5), 1400.0));
  }
  Normalise(s, 0.3);
  return s;
}

Samples Explosion(double seconds, double size, int32_t bursts, uint32_t seed) {  // 03, 03_2, 03_3
  Samples s = Blank(seconds);
  for (int32_t b = 0; b < bursts; ++b)
    AddBurst(s, 0.07 * b, size * (1.0 - 0.25 * b), seed + static_cast<uint32_t>(b));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] *= static_cast<float>(EndFade(Seconds(i), seconds, 0.05));
  return s;
}

Samples ChainBlast() {  // 04: a small blast topped by a rising chime, the combo going on
  Samples s = Blank(0.65);
  AddBurst(s, 0.0, 0.5, 40);
  Normalise(s, 0.5);
  const double notes[4] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int32_t n = 0; n < 4; ++n) AddBell(s, 0.03 + 0.05 * n, NoteHz(notes[n]), 0.4, 0.22);
  for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(EndFade(Seconds(i), 0.65, 0.04));
  Normalise(s, 0.8);
  return s;
}

Samples VanishSparkle() {  // 05: a shimmer of pentatonic bells over a fading whoosh
  Samples s = Blank(0.8);
  Noise noise(5);
  Svf air;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(i);
    air.Run(noise.Next(), 6000.0 - 3000.0 * t, 0.7);
    s[i] = static_cast<float>(0.25 * air.band * AttackDecay(t, 0.05, 5.0));
  }
  const double scale[5] = {0, 2, 4, 7, 9};
  Noise pick(55);
  for (int32_t n = 0; n < 14; ++n) {
    int32_t degree = static_cast<int32_t>((pick.Next() + 1.0) * 2.5) % 5;
    double midi = 84 + scale[degree] + 12 * (n % 3 == 2 ? 1 : 0);
    AddBell(s, 0.03 * n, NoteHz(midi), 0.3, 0.18 * (1.0 - n / 20.0));
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(EndFade(Seconds(i), 0.8, 0.05));
  Normalise(s, 0.7);
  return s;
}

Samples WarningBeep() {  // 06: two short square beeps, done well inside half a second
  Samples s = Blank(0.2);
  Phase tone;
  LowPass soft;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(i);
    bool on = t < 0.07 || (t >= 0.1 && t < 0.17);
    double local = t < 0.1 ? t : t - 0.1;
    double env = on ? EndFade(local, 0.07, 0.005) * std::min(1.0, local / 0.003) : 0.0;
    s[i] = static_cast<float>(env * soft.Run(Square(tone.Step(880.0), 0.5), 3000.0));
  }
  Normalise(s, 0.3);  // a square wave is loud for its peak
  return s;
}

// A brassy note: detuned saws through a low-pass that opens at the attack, with vibrato.
void AddBrass(Samples& s, double start, double midi, double length, double level, double vibrato) {
  size_t from = static_cast<size_t>(start * SOUNDGEN_RATE);
  Phase a, b, lfo;
  Svf filter;
  double hz = NoteHz(midi);
  for (size_t i = from; i < s.size(); ++i) {
    double t = Seconds(i - from);
    if (t > length + 0.15) break;
    double wobble = 1.0 + vibrato * std::min(1.0, t / 0.3) * Sine(lfo.Step(5.5));
    double x = Saw(a.Step(hz * wobble * 1.003)) + Saw(b.Step(hz * wobble * 0.997));
    filter.Run(x, 700.0 + 2600.0 * std::exp(-t * 5.0) + 500.0, 0.7);
    double env = std::min(1.0, t / 0.015) * (t < length ? 1.0 - 0.25 * std::min(1.0, t / 0.4)
                                                        : 0.75 * std::exp(-(t - length) * 30.0));
    s[i] += static_cast<float>(level * env * filter.low);
  }
}

Samples GameOverPhrase() {  // 07: a falling "wah wah wah waah"
  Samples s = Blank(2.2);
  const double notes[4] = {70, 69, 68, 67};  // Bb4 A4 Ab4 G4
  const double lengths[4] = {0.28, 0.28, 0.28, 1.1};
  double at = 0.0;
  for (int32_t n = 0; n < 4; ++n) {
    AddBrass(s, at, notes[n], lengths[n] - 0.03, 0.5, n == 3 ? 0.012 : 0.0);
    AddBrass(s, at, notes[n] - 12, lengths[n] - 0.03, 0.3, n == 3 ? 0.012 : 0.0);
    at += lengths[n];
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(EndFade(Seconds(i), 2.2, 0.1));
  Normalise(s, 0.75);
  return s;
}

Samples MenuTick() {  // 08: 14 ms, so a restart every 20 ms frame still ticks cleanly
  Samples s = Blank(0.014);
  Phase tone;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = Seconds(i);
    double env = std::min(1.0, t / 0.0005) * std::exp(-t * 160.0) * EndFade(t, 0.014, 0.002);
    s[i] = static_cast<float>(env * Sine(tone.Step(2200.0)));
  }
  Normalise(s, 0.4);
  return s;
}

Samples ClearFanfare() {  // 09: a pickup of three quick notes into a held major chord
  Samples s = Blank(2.6);
  const double pickup[3] = {67, 72, 76};  // G4 C5 E5
  for (int32_t n = 0; n < 3; ++n) AddBrass(s, 0.13 * n, pickup[n], 0.1, 0.5, 0.0);
  const double chord[4] = {60, 67, 72, 79};  // C4 G4 C5 G5 under the top note
  for (double midi : chord) AddBrass(s, 0.39, midi, 1.6, 0.3, 0.008);
  AddBrass(s, 0.39, 76 + 12, 1.6, 0.45, 0.01);  // E6 on top
  Noise noise(9);
  Phase drum;
  for (size_t i = static_cast<size_t>(0.39 * SOUNDGEN_RATE); i < s.size(); ++i) {
    double t = Seconds(i) - 0.39;
    s[i] += static_cast<float>(0.5 * std::exp(-t * 4.0) *
                               (Sine(drum.Step(65.0)) + 0.2 * noise.Next() * std::exp(-t * 20.0)));
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(EndFade(Seconds(i), 2.6, 0.3));
  Normalise(s, 0.8);
  return s;
}

}  // namespace

std::vector<float> RenderEffect(int32_t index) {
  switch (index) {
    case 0:
      return CursorTick();
    case 1:
      return RotationSwish();
    case 2:
      return RiseBloop();
    case 3: {
      Samples s = Explosion(0.45, 0.45, 1, 30);
      Normalise(s, 0.7);
      return s;
    }
    case 4: {
      Samples s = Explosion(0.8, 0.75, 2, 31);
      Normalise(s, 0.75);
      return s;
    }
    case 5: {
      Samples s = Explosion(1.5, 1.2, 3, 32);
      Normalise(s, 0.92);
      return s;
    }
    case 6:
      return ChainBlast();
    case 7:
      return VanishSparkle();
    case 8:
      return WarningBeep();
    case 9:
      return GameOverPhrase();
    case 10:
      return MenuTick();
    case 11:
      return ClearFanfare();
    default:
      return {};
  }
}
