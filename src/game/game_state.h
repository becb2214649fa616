// The one set of game-wide values: the game in progress (mode, SPEED, PANEL, SCORE,
// counters, timers, statistics) and the few values of the frame loop and the title menu.
#pragma once
#include <cstdint>

constexpr int32_t TITLE_EASE_FRAMES = 15;  // title highlight glide, 15 frames (0.3 s)
constexpr int32_t TITLE_ROW_PIXELS = 36;   // pixels per mode in the title list and its bar
constexpr int32_t VANISH_WAIT = 175;       // frames from the last ring to the vanish, 3.5 s

// The nine modes by number, in the order of the title list and the mode table.
constexpr int32_t MODE_COUNT = 9;
constexpr int32_t MODE_ENDLESS = 0, MODE_3MIN = 1, MODE_100LINE = 2, MODE_PANEL_ATTACK = 3,
                  MODE_SPEED_ATTACK = 4, MODE_BRAIN = 5, MODE_BIGRING = 6, MODE_FULL = 7,
                  MODE_ULTIMATE = 8;

struct GameState {
  // The game in progress.
  int32_t mode;                // MODE_ENDLESS..MODE_ULTIMATE, index into ModeTable
  int32_t speed;               // SPEED
  int32_t panel;               // PANEL
  int32_t level;               // LEVEL = (panel + speed) / 2
  int32_t score;               // SCORE, 0..999999
  int32_t upline;              // rows risen this game (UPLINE)
  int32_t rotationsSinceRise;  // rotations since the last push
  int32_t deletes;             // panels vanished (DELETES)
  int32_t deleteTimes;         // vanishes (DELETE TIMES)
  int32_t maxScore;            // best single chain value (MAX SCORE)
  int32_t frameCount;          // play frames since the start, 50 per second
  int32_t clearCounter;        // 0 before the goal; 2 on the clear frame, then up to 50
  int32_t vanishWait;          // frames since the last ring detection; > 175 = none waiting
  int32_t pendingScore;        // value of the chain waiting to vanish
  int32_t glowLevel;           // highlight of grid lines, holes and ring sprites
  int32_t scoreFlash;          // flash level of the score display
  int32_t chainCount;          // ring detections since the last vanish
  // The frame loop and the title menu.
  int32_t screenPhase;       // 0 title, 1 a game (play or results)
  int32_t resultsCounter;    // 0 playing, 1..124 results, -1 title due
  int32_t titleSelection;    // highlighted mode, 0..MODE_COUNT - 1
  int32_t titleSinceChange;  // title frames since the selection changed
  int32_t titleScroll;       // pixels of the last selection change, TITLE_ROW_PIXELS per mode
  uint32_t lastFrameTick;    // ms the previous frame was scheduled to end; 0 = none yet
};

extern GameState Game;

// Puts Game back to its program-start values (used at start and by tests).
void ResetGameState();

// A per-phase keyboard snapshot: 255 down flags and 255 pressed-this-frame flags,
// indexed by virtual-key code. All phases compare against one shared previous array.
constexpr int32_t KEY_CODES = 255;
struct KeyState {
  int32_t current[KEY_CODES];  // 1 = down at this sample
  int32_t pressed[KEY_CODES];  // 1 = down now and up at the previous sample
};
extern KeyState TitleKeys;               // the title menu's snapshot pair
extern KeyState PlayKeys;                // the play step's pair
extern KeyState ResultsKeys;             // the results sequence's pair
extern KeyState PauseKeys;               // a paused game's pair; the play pair keeps its requests
extern int32_t PreviousKeys[KEY_CODES];  // current flags of the latest sample, any phase
