// HOW TO PLAY: a few lessons, each a small prepared field played with the real keys and
// the real rules toward one goal, then a page of every key and each mode's goal. A lesson
// left unsolved for 15 s plays its solution through the same steps, then waits.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // LessonState, the lessons' part of the one record

constexpr int32_t LESSON_COUNT = 6;          // lessons before the page of keys
constexpr int32_t KEYS_PAGE = LESSON_COUNT;  // the last page: keys and the modes' goals
constexpr int32_t LESSON_PATIENCE = 750;     // frames a lesson waits for the player, 15 s
constexpr int32_t SOLUTION_KEY_GAP = 10;     // frames between the solution's keys, 0.2 s
constexpr int32_t LESSON_CAPTION_LINES = 3;  // lines of a lesson's caption at most

// One lesson as prepared: the field drawn as text, where the cursor starts, what it asks.
struct LessonPlan {
  const char* rows[FIELD_ROWS];  // rows 0..12 top to bottom, '#' a panel, '.' empty
  int32_t cursorX;               // the cursor's start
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
