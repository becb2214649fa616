// Makes the replay corpus by playing the game: one session of the real frame loop (all
// modes open, as a save.dat that cleared them would), a scripted player choosing keys
// game after game, the recorder recording each game, and each recording written to the
// corpus folder under a name that says what it shows. Every game is checked to show what
// it is there for (a clear, a long chain, a game over); the program fails otherwise.
//
// Usage: make_corpus FOLDER   (tests/replays/corpus: record again when a rule changes; the
// corpus test then writes the corpus.txt that says where the new games end)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "ports/ports.h"
#include "program/program.h"
#include "replay/replay_file.h"
#include "replay/replays.h"
#include "support/random_keys.h"
#include "support/ring_player.h"

namespace {

int32_t held[256];
int32_t Held(int32_t code) { return held[code & 0xFF]; }
void Silent(const char*) {}

void Hold(const std::vector<int32_t>& keys) {
  for (int32_t& k : held) k = 0;
  for (int32_t key : keys) held[key] = 1;
}

// One paced frame of the loop with these keys held.
void Frame(const std::vector<int32_t>& keys = {}) {
  Hold(keys);
  RunToPacePoint();
  PaceFrame();
}

constexpr int32_t LONG_CHAIN = 4;  // detections in one wait that make a long chain
constexpr int32_t ATTEMPTS = 8;    // games a plan may take to show what it is for

// What a game is there to show.
enum class Shows { GameOver, Clear, LongChain, Abandoned, TimeUp };

struct Plan {
  const char* name;  // the file's name, without .tvr
  int32_t mode;
  uint32_t seed;  // the player's dice
  players::PlayerStyle style;
  Shows shows;
  int32_t escapeAt;  // play frame of an Escape; -1: played to its end
  int32_t pressX;    // from this play frame on, 'X' at every other frame (a quick end); -1: never
};

// The mode on the title by Up and Down presses, then 'Z'.
void StartFromTitle(int32_t mode) {
  while (Game.titleSelection != mode) {
    Frame({VK_DOWN_CODE});
    Frame();
  }
  Frame({VK_Z_CODE});
}

struct Outcome {
  int32_t frames = 0, maxChain = 0, score = 0, upline = 0, clearCounter = 0, result = 0;
  bool overflow = false;
};

Outcome Play(const Plan& plan) {
  StartFromTitle(plan.mode);
  players::RingPlayer player(plan.seed, plan.style);
  Outcome out;
  while (Game.resultsCounter == 0 && Game.screenPhase == 1) {
    if (Game.chainCount > out.maxChain) out.maxChain = Game.chainCount;
    std::vector<int32_t> keys = player.Keys();
    if (plan.pressX >= 0 && Game.frameCount >= plan.pressX && Game.frameCount % 2 == 0)
      keys.push_back(VK_X_CODE);
    if (Game.frameCount == plan.escapeAt) keys.push_back(VK_ESCAPE_CODE);
    out.score = Game.score;
    Frame(keys);
    out.clearCounter = Game.clearCounter;
    if (Game.screenPhase == 1) out.score = Game.score;
  }
  out.frames = Game.frameCount;
  out.upline = Game.upline;
  out.result = Game.screenPhase == 0 ? -1 : 1;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    out.overflow = out.overflow || TheField.overflow[c] == 1;
  // Through the results with 'Z' (or straight on from an abandoned game).
  for (int32_t n = 0; Game.screenPhase == 1 && n < 2000; ++n)
    Frame(n % 2 == 0 ? std::vector<int32_t>{VK_Z_CODE} : std::vector<int32_t>{});
  Frame();
  return out;
}

bool Shown(const Plan& plan, const Outcome& o) {
  switch (plan.shows) {
    case Shows::GameOver:
      return o.result == 1 && o.overflow;
    case Shows::Clear:
      return o.clearCounter != 0;
    case Shows::LongChain:
      return o.maxChain >= LONG_CHAIN;
    case Shows::Abandoned:
      return o.result == -1;
    case Shows::TimeUp:
      return o.result == 1 && !o.overflow && o.frames >= 9000;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  ResetProgram();
  RandomSeed(20240611);
  SetSoundSink(Silent);
  SetKeySource(Held);
  fakes::UseFreeRunningClock();
  InstallReplays();
  for (int32_t& word : RecordTable) word = CLEARED_FLAG;

  players::PlayerStyle calm;  // raises rows now and then while the field is low
  calm.lookahead = 1;
  players::PlayerStyle patient = calm;  // lets the field rise by itself
  patient.lowRows = ACTIVE_ROWS + 1;
  patient.restFrames = 3;              // and presses at most 12.5 keys a second
  players::PlayerStyle chains = calm;  // readies three rings before it closes the first
  chains.readyRings = 3;
  players::PlayerStyle steady = calm;  // raises while the top eight rows are empty
  steady.lowRows = 8;
  steady.raiseOneIn = 3;
  const Plan plans[] = {
      {"endless-clear", MODE_ENDLESS, 1, calm, Shows::Clear, -1, -1},
      {"3min-attack-time-up", MODE_3MIN, 2, patient, Shows::TimeUp, -1, -1},
      {"endless-long-chain", MODE_ENDLESS, 10, chains, Shows::LongChain, -1, -1},
      {"100line-attack-clear", MODE_100LINE, 3, steady, Shows::Clear, -1, -1},
      {"panel-attack-game-over", MODE_PANEL_ATTACK, 4, calm, Shows::GameOver, -1, 1500},
      {"speed-attack-game-over", MODE_SPEED_ATTACK, 5, calm, Shows::GameOver, -1, -1},
      {"brain-attack-abandoned", MODE_BRAIN, 6, calm, Shows::Abandoned, 1200, -1},
      {"bigring-game-over", MODE_BIGRING, 7, calm, Shows::GameOver, -1, -1},
      {"full-game-over", MODE_FULL, 8, calm, Shows::GameOver, -1, -1},
      {"ultimate-game-over", MODE_ULTIMATE, 9, calm, Shows::GameOver, -1, -1},
  };
  bool ok = true;
  for (const Plan& plan : plans) {
    // Games that miss stay in the session (the next game follows them) but not in the corpus.
    Outcome o;
    bool shown = false;
    for (int32_t attempt = 0; attempt < ATTEMPTS && !shown; ++attempt) {
      Plan tried = plan;
      tried.seed = plan.seed + 100u * static_cast<uint32_t>(attempt);
      o = Play(tried);
      shown = Shown(plan, o);
    }
    const uint8_t* bytes = nullptr;
    const int32_t size = LastRecordedReplay(&bytes);
    std::printf("%-24s frames %6d score %6d rises %4d chain %d clear %2d %s, %d bytes%s\n",
                plan.name, o.frames, o.score, o.upline, o.maxChain, o.clearCounter,
                o.result == 1 ? (o.overflow ? "lost" : "finished") : "abandoned", size,
                shown ? "" : "  <- does not show what it is for");
    ok = ok && shown && size > 0;
    const std::string path = folder + "/" + plan.name + ".tvr";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), size);
    ok = ok && file.good();
  }
  return ok ? 0 : 1;
}
