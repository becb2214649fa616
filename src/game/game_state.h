// The one record of every value the rules and the frame loop keep, its one instance Core
// and its one start value. Each part is a record of its own (the game in progress and the
// title menu, the field, the rise timers, the popups, the records, the key snapshots, the
// two random generators, the frame loop's step, HOW TO PLAY, the replays browser); the rules
// reach each by its own name (Game, TheField, RiseState, ...), which names that member of Core.
#pragma once
#include <cstdint>

#include "game/browser_state.h"
#include "game/field_state.h"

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

// A per-phase keyboard snapshot: 255 down flags and 255 pressed-this-frame flags,
// indexed by virtual-key code. All phases compare against one shared previous array.
constexpr int32_t KEY_CODES = 255;
struct KeyState {
  int32_t current[KEY_CODES];  // 1 = down at this sample
  int32_t pressed[KEY_CODES];  // 1 = down now and up at the previous sample
};

// The rise of the field: the pause before the next push and the rise animation.
struct RiseTimers {
  int32_t risePause;    // 1/64 frame: pause before the next rise animation
  int32_t riseWaited;   // 1/64 frame: how much of the pause has passed
  int32_t riseFrames;   // frames: length of the rise animation
  int32_t riseCounter;  // frames: rise animation counter; the push happens at riseFrames
};
// Program start: a 1600/64-frame pause, nothing waited, a 20-frame animation not under way.
constexpr RiseTimers RISE_START = {1600, 0, 20, 20};

// Score popups: eight slots of floating score texts, used in turn.
constexpr int32_t POPUP_SLOTS = 8;
struct ScorePopup {
  int32_t age;        // frames since creation; 0 = free slot
  int32_t ringCount;  // copies of the field counts at creation
  int32_t cornerCount;
  int32_t enclosedCount;
  int32_t size;   // text height in pixels, 20..48
  int32_t x;      // horizontal anchor in pixels
  int32_t y;      // vertical anchor in pixels
  int32_t shake;  // horizontal jitter amplitude in pixels
  int32_t fade;   // brightness that decays to 0
};

// The frame loop's step, the pause the window asked for, and the play frames run.
enum class LoopStep : int32_t {
  TitleEntry,
  Title,
  HowToPlay,
  Browser,  // the REPLAYS screen
  GameStart,
  Playing,
  Paused,
  Results,
  GameEnd
};
struct FrameLoop {
  LoopStep step;        // what the next pass of the loop does
  int32_t pauseAsked;   // 1: the window went away while a game was in play
  uint32_t playFrames;  // play frames run since program start (wraps after 2.7 years)
  int32_t retryDue;     // 1: R on the results; the same game starts once the record is kept
};

// What the run knows of the save file it loaded and saves (modes/save_file).
struct SaveFileState {
  int32_t loaded[MODE_COUNT];  // the words the file held when loaded (or saved last)
  int32_t damagedLeft;         // 1: the file is damaged and could not be kept aside
  int32_t failureTold;         // 1: a failed save was reported once already this run
};

// The OPTIONS screen the title opens, and its list of keys.
struct OptionsScreen {
  int32_t open;                // 1: shown instead of the title
  int32_t keyList;             // 1: the list of keys is shown
  int32_t row;                 // chosen row of the options
  int32_t keyRow;              // chosen row of the list of keys
  int32_t keySlot;             // chosen slot of that row: two keys, then the button
  int32_t capturing;           // 1: waiting for the new key of the chosen slot
  int32_t refusedFrames;       // frames the word for a refused key still shows
  int32_t refusedBy;           // the action that has the refused key; -1: the game keeps it
  int32_t rawDown[KEY_CODES];  // the keys as they are, before bindings, at the last frame
  KeyState keys;               // the screen's own sample (sharing the previous state)
};

// The PRACTICE choice the title opens, and whether the game in play is a practice one.
struct PracticeScreen {
  int32_t open;                // 1: shown instead of the title
  int32_t row;                 // chosen row
  int32_t mode;                // the mode to practise, an unlocked one
  int32_t speed;               // its start SPEED, 1..100
  int32_t panel;               // its start PANEL, 1..100
  int32_t playing;             // 1: the game in progress (or just over) is a practice game
  int32_t rawDown[KEY_CODES];  // the keys as they are, at the last frame
  KeyState keys;               // the screen's own sample (sharing the previous state)
};

constexpr int32_t REPEAT_ARROWS = 4;  // the cursor's keys that key repeat moves on

// HOW TO PLAY: which page shows and where its lesson stands.
constexpr int32_t HOW_TO_PLAY_CLOSED = -1;  // page: HOW TO PLAY is not open
enum LessonPhase : int32_t {
  LESSON_TRYING = 0,   // the player plays toward the goal
  LESSON_SHOWING = 1,  // the solution plays from the start of the lesson
  LESSON_DONE = 2,     // the goal is reached (or the solution shown): Z goes on
};
struct LessonState {
  int32_t page;           // a lesson 0.., the page of keys after them, or HOW_TO_PLAY_CLOSED
  int32_t phase;          // LessonPhase of the lesson shown
  int32_t frames;         // frames since the lesson (or its solution) began
  int32_t shown;          // 1 = the solution reached the goal, not the player
  int32_t solutionStep;   // next key of the solution
  int32_t rose;           // 1 = the field has risen in this lesson (X)
  int32_t vanishedNow;    // 1 = waiting rings vanished at once (C)
  int32_t over;           // 1 = a panel was pushed out of the top: the lesson's game ended
  int32_t chainRings;     // counts of the last chain found: ring panels
  int32_t chainCorners;   // corners of its outline
  int32_t chainEnclosed;  // enclosed panels
  int32_t chainValue;     // and its value by the score formula
};

// The rules' random source: a linear congruential generator whose state this is, seeded 1
// at start as an unseeded C library rand().
constexpr uint32_t RANDOM_START = 1;
// The painter's own generator for the sprite variants (xorshift32), so painting never
// moves the rules' random sequence; any non-zero start.
constexpr uint32_t VARIANT_SEED = 0x2545F491u;
// The play frame whose sprites the painter drew last, and its generator as that frame's
// first paint found it: painting the frame again draws from there once more.
struct SpriteFrame {
  int32_t known;   // 1: a play frame was painted since the generator was last set
  uint32_t frame;  // its FrameLoop::playFrames
  uint32_t start;  // spriteVariants when its first paint began
};

struct CoreState {
  GameState game;                    // Game
  Field field;                       // TheField
  RiseTimers rise;                   // RiseState
  ScorePopup popups[POPUP_SLOTS];    // ScorePopups
  int32_t nextPopup;                 // slot the next popup takes, 0..7
  int32_t lastProgressRise;          // rise count of the last progression step
  int32_t records[MODE_COUNT];       // RecordTable: one record word per mode
  int32_t unlockStage;               // set at each title entry
  KeyState playKeys;                 // PlayKeys: the play step's pair
  KeyState titleKeys;                // TitleKeys: the title menu's pair
  KeyState resultsKeys;              // ResultsKeys: the results sequence's pair
  KeyState pauseKeys;                // PauseKeys: a paused game's pair
  int32_t previousKeys[KEY_CODES];   // PreviousKeys: the latest sample, any phase
  uint32_t random;                   // the rules' random source
  uint32_t spriteVariants;           // the painter's sprite generator, never 0
  SpriteFrame spriteFrame;           // the play frame the painter drew last
  FrameLoop loop;                    // the frame loop's step and its count of play frames
  OptionsScreen options;             // OptionsMenu
  PracticeScreen practice;           // Practice
  int32_t arrowHeld[REPEAT_ARROWS];  // play samples each arrow has been down, for key repeat
  LessonState lessons;               // Lessons: HOW TO PLAY
  ReplayBrowser browser;             // Browser: the REPLAYS screen
  SaveFileState saveFile;            // the save file's state of this run
};

// Everything 0 but the values that mean "nothing yet": no rings waiting, the title
// highlight already at rest, the field's and the rise's start, and the two generators.
constexpr CoreState CORE_START = [] {
  CoreState s{};
  s.game.vanishWait = VANISH_WAIT;
  s.game.titleSinceChange = TITLE_EASE_FRAMES;
  s.field = FIELD_START;
  s.rise = RISE_START;
  s.random = RANDOM_START;
  s.spriteVariants = VARIANT_SEED;
  s.loop.step = LoopStep::TitleEntry;
  s.lessons.page = HOW_TO_PLAY_CLOSED;
  s.browser.removing = -1;
  return s;
}();

extern CoreState Core;  // constant-initialised to CORE_START, so it holds before main()

// The parts by the names the rules use.
inline GameState& Game = Core.game;
inline Field& TheField = Core.field;
inline RiseTimers& RiseState = Core.rise;
inline ScorePopup (&ScorePopups)[POPUP_SLOTS] = Core.popups;
inline int32_t& nextPopup = Core.nextPopup;
inline int32_t& lastProgressRise = Core.lastProgressRise;  // kept across games
inline int32_t (&RecordTable)[MODE_COUNT] = Core.records;
inline int32_t& unlockStage = Core.unlockStage;
inline KeyState& TitleKeys = Core.titleKeys;
inline KeyState& PlayKeys = Core.playKeys;
inline KeyState& ResultsKeys = Core.resultsKeys;
inline KeyState& PauseKeys = Core.pauseKeys;  // the play pair keeps its requests
inline int32_t (&PreviousKeys)[KEY_CODES] = Core.previousKeys;
inline OptionsScreen& OptionsMenu = Core.options;
inline PracticeScreen& Practice = Core.practice;
inline LessonState& Lessons = Core.lessons;
inline ReplayBrowser& Browser = Core.browser;

// The rules' random source: integers 0..32767 from Core.random.
void RandomSeed(uint32_t seed);  // the seed is the state: RandomSeed(RandomState()) changes nothing
int32_t RandomNext();
uint32_t RandomState();
