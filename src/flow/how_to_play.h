// HOW TO PLAY: a few lessons, each a small prepared field played with the real keys and
// the real rules toward one goal, then a page of every key and each mode's goal. A lesson
// left unsolved for 15 s plays its solution through the same steps, then waits.
#pragma once
#include <cstdint>

constexpr int32_t LESSON_COUNT = 6;          // lessons before the page of keys
constexpr int32_t KEYS_PAGE = LESSON_COUNT;  // the last page: keys and the modes' goals
constexpr int32_t LESSON_PATIENCE = 750;     // frames a lesson waits for the player, 15 s
constexpr int32_t SOLUTION_KEY_GAP = 10;     // frames between the solution's keys, 0.2 s
constexpr int32_t LESSON_CAPTION_LINES = 3;  // lines of a lesson's caption at most
constexpr int32_t HOW_TO_PLAY_CLOSED = -1;   // page: HOW TO PLAY is not open

// Where a lesson stands.
enum LessonPhase : int32_t {
  LESSON_TRYING = 0,   // the player plays toward the goal
  LESSON_SHOWING = 1,  // the solution plays from the start of the lesson
  LESSON_DONE = 2,     // the goal is reached (or the solution shown): Z goes on
};

// The state of HOW TO PLAY, one instance.
struct LessonState {
  int32_t page;           // 0..LESSON_COUNT - 1 a lesson, KEYS_PAGE, or HOW_TO_PLAY_CLOSED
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
extern LessonState Lessons;

// One lesson as prepared: the field drawn as text, where the cursor starts, what it asks.
struct LessonPlan {
  const char* rows[13];  // rows 0..12 top to bottom, '#' a panel, '.' empty
  int32_t cursorX;       // the cursor's start
  int32_t cursorY;
  int32_t rises;    // 1 = X raises the field in this lesson; 0 = it does not
  int32_t targetX;  // the cell a panel must reach (the first lesson), or -1
  int32_t targetY;
  const char* caption;   // source text of the caption
  const char* solution;  // keys: U D L R Z X C, '.' a pause of one gap
};
extern const LessonPlan LessonPlans[LESSON_COUNT];

void OpenHowToPlay();           // the first lesson, from the title or at start-up
void HowToPlayFrame();          // one frame: samples the keys, steps the lesson or the page
bool HowToPlayOpen();           // a page of HOW TO PLAY is shown
bool LessonGoalReached();       // the shown lesson's goal holds now
void LoadLesson(int32_t page);  // the lesson's field, cursor and counters, trying
void ResetHowToPlay();          // closed (program start, tests)
