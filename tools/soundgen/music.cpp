// The two music tracks: a calm 96 BPM piece in C major for the early modes and a driving
// 140 BPM piece in A minor for the late ones. Each is written out below as chords and a
// melody per bar, played by a small band (lead, chords, bass, drums) into a buffer that
// wraps at the loop length, so tails of the last bar ring on into the first.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "synth.h"

const char* const MUSIC_FILES[MUSIC_COUNT] = {"bgm1.wma", "bgm2.wma"};

namespace {

constexpr int32_t STEPS_PER_BAR = 16;  // sixteenth notes in a 4/4 bar
constexpr int32_t CALM_STEP = 6888;    // frames per sixteenth: 96 BPM
constexpr int32_t CALM_BARS = 32;      // 80 s
constexpr int32_t DRIVE_STEP = 4728;   // frames per sixteenth: 140 BPM
constexpr int32_t DRIVE_BARS = 48;     // 82 s

// ---- the calm track: C major, sections A A' B B' of eight bars ----------------------
// The bars are laid out four or eight to a line, as they are played.
// clang-format off
const char* const CALM_CHORDS[CALM_BARS] = {
    "Fmaj7", "G6",   "Em7",     "Am7",       "Dm7",   "Em7",     "Fmaj7", "Gsus4 G",
    "Fmaj7", "G",    "Em7",     "Am7",       "Dm7",   "G",       "C",     "C",
    "Dm7",   "G",    "Cmaj7",   "Am7",       "Dm7",   "G",       "Em7",   "A7",
    "Dm7",   "G",    "Em7 Am7", "Fmaj7 G",   "Fmaj7", "Em7 Am7", "Dm7",   "G"};
const char* const CALM_MELODY[CALM_BARS] = {
    "E5:6 F5:2 G5:4 A5:4",  "G5:6 E5:2 D5:4 B4:4",  "B4:6 C5:2 D5:4 E5:4",  "E5:8 r:4 C5:2 D5:2",
    "F5:6 E5:2 D5:4 C5:4",  "D5:6 E5:2 G5:8",       "A5:4 G5:2 F5:2 E5:4 C5:4", "D5:12 r:4",
    "E5:6 F5:2 G5:4 A5:4",  "G5:6 E5:2 D5:4 B4:4",  "B4:6 C5:2 D5:4 G5:4",  "E5:6 D5:2 C5:4 E5:4",
    "F5:4 A5:4 G5:4 F5:4",  "E5:4 D5:4 B4:4 D5:4",  "C5:16",                "r:8 E5:2 G5:2 C6:4",
    "D6:6 C6:2 A5:4 F5:4",  "G5:6 A5:2 B5:4 D6:4",  "E6:6 D6:2 C6:4 B5:4",  "A5:8 E5:4 G5:4",
    "F5:6 G5:2 A5:4 C6:4",  "B5:6 A5:2 G5:4 D5:4",  "E5:4 G5:4 B5:4 D6:4",  "C#6:12 r:4",
    "D6:6 C6:2 A5:4 F5:4",  "G5:6 A5:2 B5:4 D6:4",  "E6:4 D6:4 C6:4 B5:4",  "A5:4 C6:4 B5:4 G5:4",
    "A5:12 G5:4",           "G5:4 E5:4 E5:4 C5:4",  "D5:8 F5:4 A5:4",       "G5:8 r:4 D5:4"};

// ---- the driving track: A minor, sections A A' B B' C (breakdown) C' --------------
const char* const DRIVE_CHORDS[DRIVE_BARS] = {
    "Am", "F", "G", "Em", "Am", "F", "G", "E",   "Am", "F", "G", "Em", "Am", "F", "G", "E",
    "F",  "G", "Am", "Am", "F", "G", "C", "E",   "F",  "G", "Em", "Am", "Dm", "E", "Am", "E",
    "Am", "F", "C", "G",  "Am", "F", "G", "G",   "Am", "F", "C", "G",  "Dm", "Em", "F", "E"};
const char* const DRIVE_MELODY[DRIVE_BARS] = {
    "A5:3 E5:3 A5:2 B5:2 C6:2 B5:2 A5:2", "C6:3 A5:3 F5:2 A5:4 C6:4",
    "D6:3 B5:3 G5:2 B5:2 D6:2 E6:2 D6:2", "B5:8 G5:4 E5:4",
    "A5:3 E5:3 A5:2 B5:2 C6:2 D6:2 E6:2", "F6:4 E6:2 D6:2 C6:4 A5:4",
    "B5:3 C6:3 D6:2 G5:4 B5:4",           "G#5:6 A5:2 B5:8",
    "A5:3 E5:3 A5:2 B5:2 C6:2 B5:2 A5:2", "C6:3 A5:3 F5:2 A5:4 C6:4",
    "D6:3 B5:3 G5:2 B5:2 D6:2 E6:2 D6:2", "B5:8 G5:4 E5:4",
    "A5:3 E5:3 A5:2 B5:2 C6:2 D6:2 E6:2", "F6:4 E6:2 D6:2 C6:4 A5:4",
    "B5:4 D6:4 G6:4 F6:2 D6:2",           "E6:12 r:4",
    "C6:6 A5:2 C6:4 F6:4",                "D6:6 B5:2 D6:4 G6:4",
    "E6:8 D6:4 C6:4",                     "A5:12 r:2 E5:2",
    "F5:4 A5:4 C6:4 F6:4",                "G6:6 F6:2 E6:4 D6:4",
    "E6:6 D6:2 C6:4 G5:4",                "G#5:4 B5:4 E6:4 G#6:4",
    "C6:6 A5:2 C6:4 F6:4",                "D6:6 B5:2 D6:4 G6:4",
    "G6:4 E6:4 B5:4 E6:4",                "C6:6 B5:2 A5:8",
    "D6:3 F6:3 A6:2 F6:4 D6:4",           "B5:3 E6:3 G#6:2 E6:4 B5:4",
    "A5:12 r:4",                          "E5:2 G#5:2 B5:2 E6:2 G#6:2 E6:2 B5:2 G#5:2",
    "E5:16",                              "F5:16",
    "G5:16",                              "D5:8 G5:8",
    "E5:8 A5:8",                          "C6:8 A5:8",
    "B5:16",                              "D6:16",
    "A5:3 C6:3 E6:2 A6:8",                "G6:3 F6:3 E6:2 C6:8",
    "E6:3 G6:3 E6:2 C6:8",                "D6:3 B5:3 G5:2 D6:8",
    "F6:4 E6:4 D6:4 A5:4",                "G5:4 B5:4 E6:4 G6:4",
    "A6:8 G6:4 F6:4",                     "E6:8 D6:4 B5:4"};
// clang-format on

// ---- notation ---------------------------------------------------------------------

// One note of a bar: where it starts, how long it lasts, its pitch (-1 = rest).
struct Note {
  int32_t step;    // sixteenths from the bar start
  int32_t length;  // sixteenths
  int32_t midi;    // MIDI note number, -1 for a rest
};

int32_t PitchClass(char letter) {
  static const int32_t classes[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  return (letter >= 'A' && letter <= 'G') ? classes[letter - 'A'] : -1;
}

// Parses "E5:6 F5:2 r:4 ..." into notes; false unless it fills the bar exactly.
bool ParseBar(const char* text, Note* notes, int32_t& count) {
  count = 0;
  int32_t step = 0;
  const char* p = text;
  while (*p != '\0') {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    int32_t midi = -1;
    if (*p == 'r') {
      ++p;
    } else {
      int32_t pc = PitchClass(*p++);
      if (pc < 0) return false;
      if (*p == '#') {
        ++pc;
        ++p;
      }
      if (*p == 'b') {
        --pc;
        ++p;
      }
      if (*p < '0' || *p > '9') return false;
      midi = 12 * (*p++ - '0' + 1) + pc;
    }
    if (*p++ != ':') return false;
    int32_t length = 0;
    while (*p >= '0' && *p <= '9') length = length * 10 + (*p++ - '0');
    if (length <= 0 || count == STEPS_PER_BAR) return false;
    notes[count++] = Note{step, length, midi};
    step += length;
  }
  return step == STEPS_PER_BAR;
}

// A chord as its root pitch class and the intervals above it.
struct Chord {
  int32_t root = 0;       // pitch class 0..11
  int32_t tones[4] = {};  // semitones above the root
  int32_t toneCount = 0;  // 3 or 4
};

bool ParseChord(const std::string& name, Chord& chord) {
  if (name.empty()) return false;
  int32_t pc = PitchClass(name[0]);
  if (pc < 0) return false;
  size_t at = 1;
  if (at < name.size() && name[at] == '#') {
    ++pc;
    ++at;
  }
  if (at < name.size() && name[at] == 'b') {
    --pc;
    ++at;
  }
  chord.root = (pc + 12) % 12;
  std::string quality = name.substr(at);
  struct Quality {
    const char* name;
    int32_t count;
    int32_t tones[4];
  };
  static const Quality qualities[] = {{"", 3, {0, 4, 7, 0}},    {"m", 3, {0, 3, 7, 0}},
                                      {"7", 4, {0, 4, 7, 10}},  {"maj7", 4, {0, 4, 7, 11}},
                                      {"m7", 4, {0, 3, 7, 10}}, {"sus4", 3, {0, 5, 7, 0}},
                                      {"6", 4, {0, 4, 7, 9}}};
  for (const Quality& q : qualities) {
    if (quality == q.name) {
      chord.toneCount = q.count;
      for (int32_t i = 0; i < 4; ++i) chord.tones[i] = q.tones[i];
      return true;
    }
  }
  return false;
}

// The chords of one bar: one for the whole bar or two of half a bar each.
bool ParseBarChords(const char* text, Chord* chords, int32_t& count) {
  std::string all(text);
  size_t space = all.find(' ');
  count = space == std::string::npos ? 1 : 2;
  if (!ParseChord(all.substr(0, space), chords[0])) return false;
  return count == 1 || ParseChord(all.substr(space + 1), chords[1]);
}

// The chord's tones placed in the octave from low upward.
int32_t Voice(const Chord& chord, int32_t index, int32_t low) {
  int32_t pc = (chord.root + chord.tones[index % chord.toneCount]) % 12;
  int32_t midi = low + ((pc - low) % 12 + 12) % 12;
  return midi + 12 * (index / chord.toneCount);
}

// ---- the band ---------------------------------------------------------------------

// The loop being rendered: stereo, with a send to the echo, wrapping at frames.
struct Band {
  int64_t frames = 0;              // loop length
  std::vector<float> left, right;  // dry mix
  std::vector<float> echo;         // mono send to the echo
  void Add(int64_t at, double v, double pan, double send) {
    size_t i = static_cast<size_t>(((at % frames) + frames) % frames);
    double angle = (pan + 1.0) * 0.25 * 3.14159265358979;
    left[i] += static_cast<float>(v * std::cos(angle));
    right[i] += static_cast<float>(v * std::sin(angle));
    echo[i] += static_cast<float>(v * send);
  }
};

// A voice starting at frame start, held for hold frames, with its tail after that.
struct Hit {
  int64_t start;  // frame in the loop
  int64_t hold;   // frames the note is held
  double midi;    // pitch
  double level;   // loudness
  double pan;     // -1 left .. 1 right
  double send;    // share sent to the echo
};

double Sec(int64_t frames) { return static_cast<double>(frames) / SOUNDGEN_RATE; }

// Release: 1 while held, then an exponential fall.
double Release(double t, double held, double rate) {
  return t < held ? 1.0 : std::exp(-(t - held) * rate);
}

void ElectricPiano(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  double held = Sec(h.hold);
  int64_t total = h.hold + SOUNDGEN_RATE / 3;
  Phase carrier, modulator, tine;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double env = std::min(1.0, t / 0.003) * std::exp(-t * 1.6) * Release(t, held, 12.0);
    double index = 1.1 * std::exp(-t * 5.0) + 0.25;
    double v = std::sin(TWO_PI * carrier.Step(hz) + index * Sine(modulator.Step(hz)));
    v += 0.08 * Sine(tine.Step(hz * 7.0)) * std::exp(-t * 30.0);
    band.Add(h.start + n, h.level * env * v, h.pan, h.send);
  }
}

void SoftLead(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  double held = Sec(h.hold);
  int64_t total = h.hold + SOUNDGEN_RATE / 5;
  Phase a, lfo;
  LowPass tone;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double wobble = 1.0 + 0.004 * std::min(1.0, std::max(0.0, t - 0.2) / 0.3) * Sine(lfo.Step(5.0));
    double c = a.Step(hz * wobble);
    double v = Sine(c) + 0.2 * Sine(2.0 * c) + 0.35 * tone.Run(Square(c, 0.5), 2200.0);
    double env = std::min(1.0, t / 0.012) * (0.75 + 0.25 * std::exp(-t * 4.0)) *
                 Release(t, held - 0.02, 14.0);
    band.Add(h.start + n, h.level * env * v, h.pan, h.send);
  }
}

void RoundBass(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  double held = Sec(h.hold);
  int64_t total = h.hold + SOUNDGEN_RATE / 12;
  Phase a;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double c = a.Step(hz);
    double v = Sine(c) + 0.35 * Sine(2.0 * c) + 0.15 * Triangle(c);
    double env = std::min(1.0, t / 0.005) * (0.45 + 0.55 * std::exp(-t * 2.0)) *
                 Release(t, held - 0.01, 30.0);
    band.Add(h.start + n, h.level * env * v, h.pan, 0.0);
  }
}

void SawBass(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  double held = Sec(h.hold);
  int64_t total = h.hold + SOUNDGEN_RATE / 20;
  Phase a, sub;
  Svf filter;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double x = Saw(a.Step(hz)) + 0.5 * Square(sub.Step(hz * 0.5), 0.5);
    filter.Run(x, 220.0 + 1700.0 * std::exp(-t * 14.0), 0.6);
    double env =
        std::min(1.0, t / 0.003) * (0.6 + 0.4 * std::exp(-t * 6.0)) * Release(t, held - 0.01, 40.0);
    band.Add(h.start + n, h.level * env * filter.low, h.pan, 0.0);
  }
}

void SawLead(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  double held = Sec(h.hold);
  int64_t total = h.hold + SOUNDGEN_RATE / 6;
  Phase a, b, lfo;
  Svf filter;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double wobble =
        1.0 + 0.005 * std::min(1.0, std::max(0.0, t - 0.18) / 0.25) * Sine(lfo.Step(5.5));
    double x = Saw(a.Step(hz * wobble * 1.004)) + Saw(b.Step(hz * wobble * 0.996));
    filter.Run(x, 1600.0 + 2600.0 * std::exp(-t * 6.0), 0.55);
    double env = std::min(1.0, t / 0.008) * (0.8 + 0.2 * std::exp(-t * 5.0)) *
                 Release(t, held - 0.015, 16.0);
    band.Add(h.start + n, h.level * env * filter.low, h.pan, h.send);
  }
}

void PluckArp(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  int64_t total = SOUNDGEN_RATE / 5;
  Phase a;
  LowPass tone;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double env = std::min(1.0, t / 0.001) * std::exp(-t * 22.0);
    band.Add(h.start + n, h.level * env * tone.Run(Square(a.Step(hz), 0.25), 3500.0), h.pan,
             h.send);
  }
}

void Chime(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  int64_t total = SOUNDGEN_RATE;
  Phase a, b;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double env = std::min(1.0, t / 0.002) * std::exp(-t * 4.5);
    double v = Sine(a.Step(hz)) + 0.25 * Sine(b.Step(hz * 2.76)) * std::exp(-t * 8.0);
    band.Add(h.start + n, h.level * env * v, h.pan, h.send);
  }
}

void Pad(Band& band, const Hit& h) {
  double hz = NoteHz(h.midi);
  double held = Sec(h.hold);
  int64_t total = h.hold + SOUNDGEN_RATE / 2;
  Phase a, b, c;
  LowPass one, two;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double x = Saw(a.Step(hz)) + Saw(b.Step(hz * 1.005)) + Saw(c.Step(hz * 0.995));
    double env = std::min(1.0, t / 0.35) * Release(t, held, 6.0);
    band.Add(h.start + n, h.level * env * two.Run(one.Run(x, 1300.0), 1300.0), h.pan, h.send);
  }
}

enum class Drum { Kick, Snare, ClosedHat, OpenHat, Crash, Shaker };

void PlayDrum(Band& band, Drum drum, int64_t start, double level, uint32_t seed) {
  Noise noise(seed);
  LowPass lp;
  Svf band2;
  Phase body;
  double length = drum == Drum::Crash     ? 2.0
                  : drum == Drum::OpenHat ? 0.35
                  : drum == Drum::Kick    ? 0.35
                                          : 0.25;
  int64_t total = static_cast<int64_t>(length * SOUNDGEN_RATE);
  double pan = drum == Drum::ClosedHat || drum == Drum::OpenHat ? 0.3
               : drum == Drum::Shaker                           ? -0.35
               : drum == Drum::Crash                            ? -0.2
                                                                : 0.0;
  for (int64_t n = 0; n < total; ++n) {
    double t = Sec(n);
    double fade = EndFade(t, length, 0.02);
    double v = 0.0;
    double x = noise.Next();
    switch (drum) {
      case Drum::Kick:
        v = Sine(body.Step(48.0 + 110.0 * std::exp(-t * 35.0))) * std::exp(-t * 8.0) +
            0.3 * x * std::exp(-t * 400.0);
        break;
      case Drum::Snare:
        v = 0.6 * Sine(body.Step(185.0 + 40.0 * std::exp(-t * 60.0))) * std::exp(-t * 22.0) +
            0.7 * (x - lp.Run(x, 1000.0)) * std::exp(-t * 16.0);
        break;
      case Drum::ClosedHat:
        v = 0.5 * (x - lp.Run(x, 6000.0)) * std::exp(-t * 70.0);
        break;
      case Drum::OpenHat:
        v = 0.45 * (x - lp.Run(x, 6000.0)) * std::exp(-t * 10.0);
        break;
      case Drum::Crash:
        v = 0.5 * (x - lp.Run(x, 4000.0)) * std::exp(-t * 2.2);
        break;
      case Drum::Shaker:
        band2.Run(x, 6000.0, 0.8);
        v = 0.6 * band2.band * std::min(1.0, t / 0.004) * std::exp(-t * 50.0);
        break;
    }
    band.Add(start + n, level * fade * v, pan, 0.0);
  }
}

// A stereo echo over the send, run round the loop three times so its tail wraps as well.
void AddEcho(Band& band, int64_t delayLeft, int64_t delayRight, double feedback, double wet) {
  int64_t frames = band.frames;
  std::vector<float> l(static_cast<size_t>(frames), 0.0f), r(static_cast<size_t>(frames), 0.0f);
  for (int32_t lap = 0; lap < 3; ++lap) {
    for (int64_t i = 0; i < frames; ++i) {
      size_t at = static_cast<size_t>(i);
      size_t fromL = static_cast<size_t>((i - delayLeft + frames) % frames);
      size_t fromR = static_cast<size_t>((i - delayRight + frames) % frames);
      // Cross-fed feedback: the echo answers from side to side.
      float inL = band.echo[at] + static_cast<float>(feedback) * r[fromL];
      float inR = static_cast<float>(feedback) * l[fromR];
      l[at] = inL;
      r[at] = inR;
    }
  }
  for (int64_t i = 0; i < frames; ++i) {
    size_t at = static_cast<size_t>(i);
    size_t fromL = static_cast<size_t>((i - delayLeft + frames) % frames);
    size_t fromR = static_cast<size_t>((i - delayRight + frames) % frames);
    band.left[at] += static_cast<float>(wet) * l[fromL];
    band.right[at] += static_cast<float>(wet) * r[fromR];
  }
}

// The master: a soft saturation (drive 0 leaves the mix as it is) and the final level.
std::vector<float> Interleave(const Band& band, double drive, double peak) {
  float top = 0.0f;
  for (int64_t i = 0; i < band.frames; ++i)
    top = std::max(top, std::max(std::fabs(band.left[i]), std::fabs(band.right[i])));
  double gain = top > 0.0f ? 1.0 / top : 0.0;
  double shape = drive > 0.0 ? std::tanh(drive) : 1.0;
  std::vector<float> out(static_cast<size_t>(band.frames) * 2);
  for (int64_t i = 0; i < 2 * band.frames; ++i) {
    double x = (i % 2 == 0 ? band.left[i / 2] : band.right[i / 2]) * gain;
    double y = drive > 0.0 ? std::tanh(drive * x) / shape : x;
    out[static_cast<size_t>(i)] = static_cast<float>(peak * y);
  }
  return out;
}

Band MakeBand(int64_t frames) {
  Band band;
  band.frames = frames;
  band.left.assign(static_cast<size_t>(frames), 0.0f);
  band.right.assign(static_cast<size_t>(frames), 0.0f);
  band.echo.assign(static_cast<size_t>(frames), 0.0f);
  return band;
}

// Reads one bar of the score; a mistake in the score stops the generator.
void ReadBar(const char* chordText, const char* melodyText, Chord* chords, int32_t& chordCount,
             Note* notes, int32_t& noteCount) {
  if (!ParseBarChords(chordText, chords, chordCount) || !ParseBar(melodyText, notes, noteCount)) {
    std::fprintf(stderr, "soundgen: bad bar \"%s\" / \"%s\"\n", chordText, melodyText);
    std::exit(1);
  }
}

std::vector<float> RenderCalm() {
  const int64_t step = CALM_STEP;
  Band band = MakeBand(step * STEPS_PER_BAR * CALM_BARS);
  uint32_t seed = 1;
  for (int32_t bar = 0; bar < CALM_BARS; ++bar) {
    Chord chords[2];
    Note notes[STEPS_PER_BAR];
    int32_t chordCount = 0, noteCount = 0;
    ReadBar(CALM_CHORDS[bar], CALM_MELODY[bar], chords, chordCount, notes, noteCount);
    int64_t at = static_cast<int64_t>(bar) * STEPS_PER_BAR * step;
    int32_t section = bar / 8;
    for (int32_t i = 0; i < noteCount; ++i)
      if (notes[i].midi >= 0)
        SoftLead(band, Hit{at + notes[i].step * step, notes[i].length * step, double(notes[i].midi),
                           0.30, 0.1, 0.35});
    for (int32_t c = 0; c < chordCount; ++c) {
      const Chord& chord = chords[c];
      int64_t from = at + c * 8 * step;
      // Chords: a gentle pushed comp on the electric piano.
      const int32_t compSteps[2][3] = {{0, 6, 10}, {0, 5, -1}};
      const int32_t compHolds[2][3] = {{6, 4, 6}, {5, 3, 0}};
      const double compLevels[3] = {0.11, 0.07, 0.085};
      int32_t shape = chordCount == 1 ? 0 : 1;
      for (int32_t k = 0; k < 3; ++k) {
        if (compSteps[shape][k] < 0) continue;
        for (int32_t tone = 0; tone < chord.toneCount; ++tone)
          ElectricPiano(
              band, Hit{from + compSteps[shape][k] * step, compHolds[shape][k] * step,
                        double(Voice(chord, tone, 55)), compLevels[k], -0.25 + 0.15 * tone, 0.1});
      }
      // Bass: root and fifth, with an octave pickup at the end of a whole bar.
      int32_t root = Voice(chord, 0, 36);
      RoundBass(band, Hit{from, 6 * step, double(root), 0.32, 0.0, 0.0});
      RoundBass(band, Hit{from + 6 * step, 2 * step, double(root + 7), 0.22, 0.0, 0.0});
      if (chordCount == 1) {
        RoundBass(band, Hit{from + 8 * step, 6 * step, double(root), 0.28, 0.0, 0.0});
        RoundBass(band, Hit{from + 14 * step, 2 * step, double(root + 12), 0.2, 0.0, 0.0});
      }
      // The second half lifts with a pad; the repeat of the first half has chimes.
      if (section >= 2)
        for (int32_t tone = 0; tone < chord.toneCount; ++tone)
          Pad(band, Hit{from, (chordCount == 1 ? 16 : 8) * step, double(Voice(chord, tone, 60)),
                        0.022, 0.0, 0.2});
      if (section == 1)
        for (int32_t k = 0; k < (chordCount == 1 ? 4 : 2); ++k)
          Chime(band,
                Hit{from + (2 + 4 * k) * step, step, double(Voice(chord, k, 79)), 0.05, 0.45, 0.5});
    }
    // Drums: soft kick and snare, eighth hats, sixteenth shaker in the second half.
    for (int32_t s = 0; s < STEPS_PER_BAR; ++s) {
      int64_t when = at + s * step;
      if (s == 0 || s == 10 || (section >= 2 && s == 8))
        PlayDrum(band, Drum::Kick, when, s == 0 ? 0.55 : 0.38, seed++);
      if (s == 4 || s == 12) PlayDrum(band, Drum::Snare, when, 0.2, seed++);
      if (s % 2 == 0) PlayDrum(band, Drum::ClosedHat, when, s % 4 == 2 ? 0.16 : 0.11, seed++);
      if (section >= 2 && s % 2 == 1) PlayDrum(band, Drum::Shaker, when, 0.07, seed++);
      if (bar == CALM_BARS - 1 && s >= 12)
        PlayDrum(band, Drum::Snare, when, 0.1 + 0.04 * (s - 12), seed++);
    }
    if (bar % 16 == 0) PlayDrum(band, Drum::Crash, at, 0.16, seed++);
  }
  AddEcho(band, 3 * step, 4 * step, 0.35, 0.45);
  return Interleave(band, 1.0, 0.5);
}

std::vector<float> RenderDriving() {
  const int64_t step = DRIVE_STEP;
  Band band = MakeBand(step * STEPS_PER_BAR * DRIVE_BARS);
  uint32_t seed = 7;
  const int32_t arpOrder[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  for (int32_t bar = 0; bar < DRIVE_BARS; ++bar) {
    Chord chords[2];
    Note notes[STEPS_PER_BAR];
    int32_t chordCount = 0, noteCount = 0;
    ReadBar(DRIVE_CHORDS[bar], DRIVE_MELODY[bar], chords, chordCount, notes, noteCount);
    int64_t at = static_cast<int64_t>(bar) * STEPS_PER_BAR * step;
    int32_t section = bar / 8;
    bool quiet = bar >= 32 && bar < 36;  // the breakdown's first half: no beat
    bool breakdown = section == 4;
    for (int32_t i = 0; i < noteCount; ++i)
      if (notes[i].midi >= 0)
        SawLead(band, Hit{at + notes[i].step * step, notes[i].length * step, double(notes[i].midi),
                          breakdown ? 0.13 : 0.19, 0.05, 0.3});
    const Chord& chord = chords[0];
    int32_t root = Voice(chord, 0, 33);
    // Bass: eighth notes jumping between the root and its octave, held notes in the breakdown.
    if (quiet) {
      SawBass(band, Hit{at, 16 * step, double(root), 0.3, 0.0, 0.0});
    } else {
      for (int32_t k = 0; k < 8; ++k)
        SawBass(band, Hit{at + 2 * k * step, 2 * step, double(root + (k % 2 == 1 ? 12 : 0)), 0.26,
                          0.0, 0.0});
    }
    // Arpeggio over the chord in sixteenths, up and down.
    for (int32_t s = 0; s < STEPS_PER_BAR; ++s)
      PluckArp(band, Hit{at + s * step, step, double(Voice(chord, arpOrder[s % 8], 69)),
                         breakdown ? 0.09 : 0.05, s % 2 == 0 ? -0.5 : 0.5, 0.4});
    if (section >= 2)
      for (int32_t tone = 0; tone < chord.toneCount; ++tone)
        Pad(band, Hit{at, 16 * step, double(Voice(chord, tone, 57)), 0.018, 0.0, 0.15});
    // Drums: four on the floor, backbeat, sixteenth hats, open hats on the offbeats.
    for (int32_t s = 0; s < STEPS_PER_BAR; ++s) {
      int64_t when = at + s * step;
      if (s % 4 == 0 && (!quiet || s == 0)) PlayDrum(band, Drum::Kick, when, 0.6, seed++);
      if ((s == 4 || s == 12) && !quiet && bar != 39)
        PlayDrum(band, Drum::Snare, when, 0.32, seed++);
      if (!quiet || s % 2 == 0)
        PlayDrum(band, Drum::ClosedHat, when, s % 4 == 2 ? 0.16 : 0.1, seed++);
      if (s % 4 == 2 && (section == 2 || section == 3 || section == 5))
        PlayDrum(band, Drum::OpenHat, when, 0.1, seed++);
      if (bar == 39)
        PlayDrum(band, Drum::Snare, when, 0.08 + 0.016 * s, seed++);  // the build back in
      if (bar == DRIVE_BARS - 1 && s >= 8)
        PlayDrum(band, Drum::Snare, when, 0.14 + 0.02 * (s - 8), seed++);
    }
    if (bar == 0 || bar == 16 || bar == 32 || bar == 40)
      PlayDrum(band, Drum::Crash, at, 0.2, seed++);
  }
  AddEcho(band, 3 * step, 3 * step, 0.3, 0.35);
  return Interleave(band, 2.2, 0.52);
}

}  // namespace

int64_t MusicLoopFrames(int32_t track) {
  if (track == 0) return static_cast<int64_t>(CALM_STEP) * STEPS_PER_BAR * CALM_BARS;
  if (track == 1) return static_cast<int64_t>(DRIVE_STEP) * STEPS_PER_BAR * DRIVE_BARS;
  return 0;
}

std::vector<float> RenderMusic(int32_t track) {
  if (track == 0) return RenderCalm();
  if (track == 1) return RenderDriving();
  return {};
}
