// HOW TO PLAY: the lessons' prepared fields and goals, the frame that runs a lesson through
// the play step's own rules (rise or vanish, the cursor and its turn, popups, rings), the
// solution that plays through the same steps after 15 s, and the page of keys after them.
#include "flow/how_to_play.h"

#include "field/cursor.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "flow/keys.h"
#include "flow/play.h"
#include "game/game_state.h"
#include "modes/progression.h"
#include "modes/vanish.h"
#include "ports/ports.h"

// Each field is 7 columns by 13 rows; row 12 is the row rising into view.
const LessonPlan LessonPlans[LESSON_COUNT] = {
    // Move and turn: two half turns carry the panel up and to the right onto the mark.
    {{".......", ".......", ".......", ".......", ".......", ".......", ".......", ".......",
      ".......", ".......", ".#.....", ".......", "......."},
     3,
     5,
     0,
     3,
     8,
     TR_NOOP("The arrow keys move the cursor; Z turns the four cells under it half a turn. "
             "Bring the panel onto the marked cell."),
     "DDDDLLZRUZ"},
    // Close a ring: one turn puts the last panel of the loop in place.
    {{".......", ".......", ".......", ".......", ".......", ".......", ".......", "..###..",
      "..#.#..", "..##...", ".....#.", ".......", "......."},
     1,
     3,
     0,
     -1,
     -1,
     TR_NOOP("A loop of panels joined side by side, with no gap even at a corner, is a ring: "
             "the empty cells inside become holes and it lights up. Close it."),
     "RRRDDDDDDZ"},
    // Enclose panels: the ring's holes cut the middle panel off from the border.
    {{".......", ".......", ".......", ".......", ".......", ".#####.", ".#...#.", ".#.#.#.",
      ".#...#.", ".####..", "......#", ".......", "......."},
     3,
     2,
     0,
     -1,
     -1,
     TR_NOOP("A panel that holes cut off from the border is enclosed and counts three times. "
             "Close the ring around the middle panel."),
     "RRDDDDDDDZ"},
    // Chain two rings: the second closes while the first still waits to vanish.
    {{".......", ".......", ".......", "....###", "....#.#", ".....##", "...#...", "###....",
      "#.#....", "##.....", "...#...", ".......", "......."},
     3,
     1,
     0,
     -1,
     -1,
     TR_NOOP("A ring found while another waits to vanish joins its chain, and the chain "
             "scores as one. Close both rings before the first vanishes."),
     "DDDDZDDDDLZ"},
    // X and C: the rise brings the ring's bottom row in; C makes it vanish at once.
    {{".......", ".......", ".......", ".......", ".......", ".......", ".......", ".......",
      ".......", ".......", "..###..", "..#.#..", "..###.."},
     3,
     3,
     1,
     -1,
     -1,
     TR_NOOP("X raises the field by one row now; C makes waiting rings vanish at once. "
             "Raise the field with X, then press C."),
     "X...C"},
    // The end: the rise pushes the top panels out of the field.
    {{"..##...", "..##...", "..##...", "..##...", "...#...", "...#...", ".......", "#......",
      "##...#.", "#.#.###", "####.##", "##.####", "......."},
     0,
     8,
     1,
     -1,
     -1,
     TR_NOOP("When a rise pushes a panel out of the top of the field, the game is over. "
             "Press X and see."),
     "X"},
};

namespace {
constexpr int32_t LESSON_TOP_OUT = 5;       // the lesson whose goal is the end of its game
constexpr int32_t SOLUTION_END_WAIT = 200;  // frames a solution may take after its last key

void ClearRequests() {
  for (int32_t k = 0; k < KEY_CODES; ++k) PlayKeys.pressed[k] = 0;
}

void Close() {
  Lessons.page = HOW_TO_PLAY_CLOSED;
  ClearRequests();
}

void NextPage() {
  if (Lessons.page + 1 < LESSON_COUNT) {
    LoadLesson(Lessons.page + 1);
  } else {
    Lessons.page = KEYS_PAGE;
    Lessons.phase = LESSON_DONE;
    Lessons.frames = 0;
    ClearRequests();
  }
}

// The solution's key for this frame of its playing, or 0: one key every gap.
int32_t SolutionKey() {
  const char* keys = LessonPlans[Lessons.page].solution;
  const int32_t f = Lessons.frames;
  if (f == 0 || f % SOLUTION_KEY_GAP != 0) return 0;
  const int32_t step = f / SOLUTION_KEY_GAP - 1;
  for (int32_t k = 0; k < step; ++k)
    if (keys[k] == '\0') return 0;
  Lessons.solutionStep = step + 1;
  switch (keys[step]) {
    case 'U':
      return VK_UP_CODE;
    case 'D':
      return VK_DOWN_CODE;
    case 'L':
      return VK_LEFT_CODE;
    case 'R':
      return VK_RIGHT_CODE;
    case 'Z':
      return VK_Z_CODE;
    case 'X':
      return VK_X_CODE;
    case 'C':
      return VK_C_CODE;
    default:
      return 0;  // a pause, or the end
  }
}

bool SolutionOver() {
  const char* keys = LessonPlans[Lessons.page].solution;
  int32_t length = 0;
  while (keys[length] != '\0') ++length;
  return Lessons.frames > (length + 1) * SOLUTION_KEY_GAP + SOLUTION_END_WAIT;
}

// The rules of one lesson frame, in the play step's order, on the keys already chosen.
void LessonRules(bool rises) {
  LessonState& l = Lessons;
  Game.vanishWait += 1;
  const int32_t vanishesBefore = Game.deleteTimes;
  const int32_t risesBefore = Game.upline;
  const bool atOnce = PlayKeys.pressed[VK_C_CODE] == 1 && Game.vanishWait < VANISH_WAIT;
  RiseOrVanish();  // the previous frame's requests
  if (Game.upline != risesBefore) l.rose = 1;
  if (Game.deleteTimes != vanishesBefore && atOnce) l.vanishedNow = 1;
  const bool vanished = Game.deleteTimes != vanishesBefore;

  SampleKeys(PlayKeys);
  const bool escape = PlayKeys.pressed[VK_ESCAPE_CODE] == 1;
  const bool next = PlayKeys.pressed[VK_Z_CODE] == 1;
  if (escape) {
    Close();
    return;
  }
  if (l.phase != LESSON_TRYING && next) {
    NextPage();
    return;
  }
  if (l.phase != LESSON_TRYING) {
    // The solution plays its own keys; a solved field plays on by itself.
    ClearRequests();
    const int32_t key = l.phase == LESSON_SHOWING ? SolutionKey() : 0;
    if (key != 0) PlayKeys.pressed[key] = 1;
  } else if (!rises) {
    PlayKeys.pressed[VK_X_CODE] = 0;  // this lesson's field stays where it is
  }
  MoveAndRotate(PlayKeys.pressed);
  AgeScorePopups();
  TakeNewRings();
  Game.glowLevel = GlowLevel(Game.pendingScore, Game.vanishWait);
  if (TheField.ringCount > 0) {
    l.chainRings = TheField.ringCount;
    l.chainCorners = TheField.cornerCount;
    l.chainEnclosed = TheField.enclosedCount;
    l.chainValue = ChainValue(l.chainRings, l.chainCorners, l.chainEnclosed);
  }
  if (CheckGameEnd(Game.vanishWait)) l.over = 1;  // ENDLESS: only a panel out of the top

  // A lesson whose goal can no longer be reached (its rings vanished, its game ended)
  // starts again; its patience keeps counting.
  if (l.phase == LESSON_TRYING && !LessonGoalReached() &&
      (vanished || (l.over && l.page != LESSON_TOP_OUT))) {
    const int32_t frames = l.frames;
    LoadLesson(l.page);
    l.frames = frames;
  }
}

void KeysPageFrame() {
  SampleKeys(PlayKeys);
  if (PlayKeys.pressed[VK_Z_CODE] == 1 || PlayKeys.pressed[VK_ESCAPE_CODE] == 1) Close();
}
}  // namespace

bool LessonGoalReached() {
  const LessonState& l = Lessons;
  const LessonPlan& plan = LessonPlans[l.page];
  switch (l.page) {
    case 0:
      return TheField.panels[CellIndex(plan.targetX, plan.targetY)] == 1;
    case 1:
      return Game.chainCount >= 1;
    case 2:
      return TheField.enclosedCount > 0;
    case 3:
      return Game.chainCount >= 2;
    case 4:
      return l.rose != 0 && l.vanishedNow != 0;
    case LESSON_TOP_OUT:
      return l.over != 0;
    default:
      return false;
  }
}

void LoadLesson(int32_t page) {
  const LessonPlan& plan = LessonPlans[page];
  TheField = CORE_START.field;
  for (int32_t r = 0; r < FIELD_ROWS; ++r)
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
      TheField.panels[CellIndex(c, r)] = plan.rows[r][c] == '#' ? 1 : 0;
  TheField.cursorX = plan.cursorX;
  TheField.cursorY = plan.cursorY;
  for (int32_t i = 0; i < POPUP_SLOTS; ++i) ScorePopups[i] = CORE_START.popups[i];
  nextPopup = CORE_START.nextPopup;
  // SPEED 0 never rises by itself, PANEL 0 brings full rows; nothing waits to vanish, and
  // the first X starts a rise animation.
  Game.mode = MODE_ENDLESS;
  Game.speed = 0;
  Game.panel = 0;
  Game.score = 0;
  Game.upline = 0;
  Game.vanishWait = VANISH_WAIT + 1;
  Game.chainCount = 0;
  Game.pendingScore = 0;
  Game.glowLevel = 0;
  Game.scoreFlash = 0;
  Game.rotationsSinceRise = 0;
  Game.deleteTimes = 0;
  Game.frameCount = 0;
  Game.clearCounter = 0;
  RiseState = CORE_START.rise;
  RiseState.riseCounter = RiseState.riseFrames + 1;
  ClearRequests();
  Lessons = LessonState{page, LESSON_TRYING, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void OpenHowToPlay() { LoadLesson(0); }

bool HowToPlayOpen() { return Lessons.page != HOW_TO_PLAY_CLOSED; }

void HowToPlayFrame() {
  LessonState& l = Lessons;
  if (l.page == HOW_TO_PLAY_CLOSED) return;
  if (l.page == KEYS_PAGE) {
    KeysPageFrame();
    return;
  }
  if (l.phase == LESSON_DONE && l.page == LESSON_TOP_OUT && l.over) {
    // The lesson's game is over: nothing moves any more.
    SampleKeys(PlayKeys);
    if (PlayKeys.pressed[VK_ESCAPE_CODE] == 1)
      Close();
    else if (PlayKeys.pressed[VK_Z_CODE] == 1)
      NextPage();
    return;
  }
  const int32_t page = l.page;
  LessonRules(LessonPlans[page].rises != 0);
  if (l.page != page) return;  // closed, or gone on to the next page
  l.frames += 1;
  if (l.phase != LESSON_DONE && LessonGoalReached()) {
    l.shown = l.phase == LESSON_SHOWING ? 1 : 0;
    l.phase = LESSON_DONE;
  } else if (l.phase == LESSON_TRYING && l.frames >= LESSON_PATIENCE) {
    LoadLesson(page);  // the solution plays from the lesson's start
    l.phase = LESSON_SHOWING;
  } else if (l.phase == LESSON_SHOWING && SolutionOver()) {
    l.shown = 1;
    l.phase = LESSON_DONE;
  }
}
