// HOW TO PLAY driven through the frame loop with scripted keys: opening it from the title,
// every lesson solved with the real keys through the real rules, left unsolved until its
// solution plays through the same steps and then waits, Z going on only once a lesson is
// done, Escape back to the title from anywhere, no rising outside the rising lessons, a
// broken lesson starting again, and a game after the lessons played as it would have been.
#include "flow/how_to_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/field.h"
#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "modes/vanish.h"
#include "support/core_snapshot.h"
#include "support/flow_support.h"

namespace {

using flowtest::Frame;

int32_t KeyOf(char c) {
  switch (c) {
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
      return 0;
  }
}

// One press: down for a frame, up for the next, so the following press is a new one.
void Press(int32_t key) {
  Frame({key});
  Frame();
}

// The keys as a player presses them: each for one frame, then a frame up; '.' waits ten.
void Play(const char* keys) {
  for (const char* k = keys; *k != '\0'; ++k) {
    if (*k == '.') {
      for (int32_t f = 0; f < SOLUTION_KEY_GAP; ++f) Frame();
    } else {
      Press(KeyOf(*k));
    }
  }
}

void Idle(int32_t frames) {
  for (int32_t f = 0; f < frames; ++f) Frame();
}

// From program start: the title, then F1 opens the first lesson.
void OpenFromTitle(int32_t key = VK_F1_CODE) {
  flowtest::ResetAll();
  Frame();
  Frame({key});
  Frame();
}

// The lesson's field as text, rows 0..12.
std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < FIELD_ROWS; ++r) {
    std::string row;
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
      row += TheField.panels[CellIndex(c, r)] == 1 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> PlanRows(int32_t page) {
  return std::vector<std::string>(LessonPlans[page].rows, LessonPlans[page].rows + FIELD_ROWS);
}

class HowToPlay : public ::testing::Test {
 protected:
  void TearDown() override { ResetProgram(); }
};

TEST_F(HowToPlay, F1OrHOnTheTitleOpensTheFirstLessonAndStartsNoGame) {
  for (int32_t key : {VK_F1_CODE, VK_H_CODE}) {
    SCOPED_TRACE(key);
    OpenFromTitle(key);
    ASSERT_TRUE(HowToPlayOpen());
    EXPECT_EQ(Lessons.page, 0);
    EXPECT_EQ(Lessons.phase, LESSON_TRYING);
    EXPECT_EQ(Game.screenPhase, 0) << "no game started";
    EXPECT_EQ(Rows(), PlanRows(0));
    EXPECT_EQ(TheField.cursorX, LessonPlans[0].cursorX);
    EXPECT_EQ(TheField.cursorY, LessonPlans[0].cursorY);
  }
  flowtest::ResetAll();  // other keys on the title do not open it
  Frame();
  for (int32_t key : {VK_C_CODE, VK_X_CODE, VK_P_CODE}) Press(key);
  EXPECT_FALSE(HowToPlayOpen());
}

// What each lesson's goal leaves on the field when its solution is played by the player.
void ExpectSolvedState(int32_t page) {
  switch (page) {
    case 0:
      EXPECT_EQ(TheField.panels[CellIndex(3, 8)], 1);
      EXPECT_EQ(Rows()[10], ".......") << "the panel left its place";
      break;
    case 1:
      EXPECT_EQ(TheField.holes[CellIndex(3, 8)], HOLE);
      EXPECT_EQ(TheField.ringCount, 8);
      break;
    case 2:
      EXPECT_EQ(TheField.marks[CellIndex(3, 7)], MARK_ENCLOSED);
      EXPECT_EQ(TheField.enclosedCount, 1);
      EXPECT_EQ(TheField.ringCount, 16);
      break;
    case 3:
      EXPECT_EQ(Game.chainCount, 2);
      EXPECT_EQ(TheField.holes[CellIndex(1, 8)], HOLE);
      EXPECT_EQ(TheField.holes[CellIndex(5, 4)], HOLE);
      break;
    case 4:
      EXPECT_EQ(Game.upline, 1);
      EXPECT_EQ(Game.deleteTimes, 1);
      EXPECT_LT(Game.score, Lessons.chainValue + 1);
      break;
    case 5:
      EXPECT_EQ(Lessons.over, 1);
      EXPECT_EQ(TheField.overflow[2] + TheField.overflow[3], 2) << "the tower's top went out";
      break;
  }
}

TEST_F(HowToPlay, EveryLessonIsSolvedByItsKeysThroughTheRules) {
  for (int32_t page = 0; page < LESSON_COUNT; ++page) {
    SCOPED_TRACE(page);
    OpenFromTitle();
    LoadLesson(page);
    const std::string keys = LessonPlans[page].solution;
    Play(keys.c_str());
    for (int32_t f = 0; f < 30 && Lessons.phase != LESSON_DONE; ++f) Frame();  // a rise takes 21
    ASSERT_EQ(Lessons.phase, LESSON_DONE);
    EXPECT_EQ(Lessons.shown, 0) << "the player solved it";
    EXPECT_LT(Lessons.frames, LESSON_PATIENCE);
    ExpectSolvedState(page);
    // Done: the keys of the lesson do nothing any more, only Z goes on.
    const std::vector<std::string> solved = Rows();
    Press(VK_LEFT_CODE);
    EXPECT_EQ(Lessons.page, page);
    if (page == 0) {
      EXPECT_EQ(Rows(), solved);
    }
  }
}

TEST_F(HowToPlay, TheChainLessonScoresByTheFormulaWithTheChainsNumbers) {
  OpenFromTitle();
  LoadLesson(3);
  Play(LessonPlans[3].solution);
  ASSERT_EQ(Lessons.phase, LESSON_DONE);
  const int32_t rings = TheField.ringCount, corners = TheField.cornerCount;
  EXPECT_EQ(Lessons.chainRings, rings);
  EXPECT_EQ(Lessons.chainCorners, corners);
  EXPECT_EQ(Lessons.chainEnclosed, 0);
  EXPECT_EQ(Lessons.chainValue, (corners + 3 * 0) * (rings - 4) * 10);
  EXPECT_EQ(Game.score, 0);
  Idle(VANISH_WAIT);  // the chain vanishes by itself and scores its value
  EXPECT_EQ(Game.deleteTimes, 1);
  EXPECT_EQ(Game.score, Lessons.chainValue);
  EXPECT_EQ(Lessons.chainRings, rings) << "the formula stays on the screen";
}

TEST_F(HowToPlay, AnUnsolvedLessonShowsItsSolutionAfterFifteenSecondsThenWaits) {
  for (int32_t page = 0; page < LESSON_COUNT; ++page) {
    SCOPED_TRACE(page);
    OpenFromTitle();
    LoadLesson(page);
    Idle(LESSON_PATIENCE - 1);
    ASSERT_EQ(Lessons.phase, LESSON_TRYING);
    EXPECT_EQ(Rows(), PlanRows(page)) << "nothing moves by itself";
    Frame();
    ASSERT_EQ(Lessons.phase, LESSON_SHOWING);
    EXPECT_EQ(Rows(), PlanRows(page)) << "from the lesson's start";
    const int32_t keys = static_cast<int32_t>(std::string(LessonPlans[page].solution).size());
    for (int32_t f = 0; f < (keys + 4) * SOLUTION_KEY_GAP && Lessons.phase == LESSON_SHOWING; ++f)
      Frame();
    ASSERT_EQ(Lessons.phase, LESSON_DONE);
    EXPECT_EQ(Lessons.shown, 1);
    ExpectSolvedState(page);
    Idle(2 * LESSON_PATIENCE);  // and it waits
    EXPECT_EQ(Lessons.page, page);
    EXPECT_EQ(Lessons.phase, LESSON_DONE);
    Press(VK_Z_CODE);
    EXPECT_EQ(Lessons.page, page + 1);
  }
}

TEST_F(HowToPlay, ZTurnsWhileTryingAndGoesOnOnceDoneThroughEveryPageToTheTitle) {
  OpenFromTitle();
  Press(VK_Z_CODE);  // a turn at the cursor, not the next lesson
  EXPECT_EQ(Lessons.page, 0);
  EXPECT_EQ(TheField.rotFrames, 2);
  for (int32_t page = 0; page < LESSON_COUNT; ++page) {
    SCOPED_TRACE(page);
    LoadLesson(page);
    Play(LessonPlans[page].solution);
    Idle(30);
    ASSERT_EQ(Lessons.phase, LESSON_DONE);
    Press(VK_Z_CODE);
    if (page + 1 < LESSON_COUNT) {
      EXPECT_EQ(Lessons.page, page + 1);
      EXPECT_EQ(Rows(), PlanRows(page + 1));
    }
  }
  ASSERT_EQ(Lessons.page, KEYS_PAGE);
  Idle(100);
  EXPECT_EQ(Lessons.page, KEYS_PAGE) << "the page waits";
  Press(VK_Z_CODE);
  EXPECT_FALSE(HowToPlayOpen());
  EXPECT_EQ(Game.screenPhase, 0);
  Press(VK_DOWN_CODE);  // the title's own keys work again
  EXPECT_EQ(Game.titleSelection, 1);
}

TEST_F(HowToPlay, EscapeGoesBackToTheTitleFromEveryPointAndTouchesNoRecord) {
  struct Moment {
    int32_t page;
    int32_t frames;    // idle frames after the lesson loads
    const char* keys;  // then these
    int32_t phase;     // where it stands when Escape comes
  };
  const Moment moments[] = {
      {0, 0, "", LESSON_TRYING},
      {1, 0, "RR", LESSON_TRYING},
      {3, LESSON_PATIENCE + 30, "", LESSON_SHOWING},
      {2, 0, "RRDDDDDDDZ", LESSON_DONE},
      {5, 0, "X...", LESSON_DONE},
      {KEYS_PAGE, 0, "", LESSON_DONE},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.page);
    OpenFromTitle();
    RecordTable[0] = 1234;
    if (m.page == KEYS_PAGE) {
      LoadLesson(LESSON_COUNT - 1);
      Play("X...");
      Press(VK_Z_CODE);
    } else {
      LoadLesson(m.page);
    }
    Idle(m.frames);
    Play(m.keys);
    ASSERT_EQ(Lessons.page, m.page);
    ASSERT_EQ(Lessons.phase, m.phase);
    Press(VK_ESCAPE_CODE);
    EXPECT_FALSE(HowToPlayOpen());
    EXPECT_EQ(Game.screenPhase, 0);
    EXPECT_EQ(RecordTable[0], 1234);
    Press(VK_DOWN_CODE);
    EXPECT_EQ(Game.titleSelection, 1) << "the title runs";
  }
}

TEST_F(HowToPlay, TheFieldRisesOnlyInTheLessonsAboutRising) {
  for (int32_t page = 0; page < LESSON_COUNT; ++page) {
    SCOPED_TRACE(page);
    OpenFromTitle();
    LoadLesson(page);
    Press(VK_X_CODE);
    Idle(40);
    EXPECT_EQ(Game.upline, LessonPlans[page].rises ? 1 : 0);
    if (!LessonPlans[page].rises) {
      EXPECT_EQ(Rows(), PlanRows(page));
    }
  }
  EXPECT_EQ(LessonPlans[4].rises + LessonPlans[5].rises, 2);
}

TEST_F(HowToPlay, ALessonWhoseGoalIsLostStartsAgainAndKeepsItsPatience) {
  OpenFromTitle();
  LoadLesson(3);
  Play("DDDDZ");  // the first ring of the chain
  ASSERT_EQ(Game.chainCount, 1);
  Press(VK_C_CODE);  // it vanishes before the second is closed
  EXPECT_EQ(Lessons.phase, LESSON_TRYING);
  EXPECT_EQ(Rows(), PlanRows(3));
  EXPECT_GT(Lessons.frames, 10) << "the 15 s run from the first start";
  LoadLesson(4);
  Play("X");
  Idle(40);
  ASSERT_GT(Game.chainCount, 0);
  Idle(VANISH_WAIT);  // vanished by itself: C was not used
  EXPECT_EQ(Lessons.phase, LESSON_TRYING);
  EXPECT_EQ(Rows(), PlanRows(4));
  EXPECT_EQ(Game.upline, 0);
}

TEST_F(HowToPlay, StartingWithHowToPlayOpensTheFirstLessonThenTheTitle) {
  flowtest::ResetAll();
  StartWithHowToPlay();
  Frame();
  ASSERT_TRUE(HowToPlayOpen());
  EXPECT_EQ(Lessons.page, 0);
  Press(VK_ESCAPE_CODE);
  EXPECT_FALSE(HowToPlayOpen());
  EXPECT_EQ(Game.screenPhase, 0);
}

// The lessons draw no number from the rules' random source and leave nothing a game
// keeps: a game after them plays exactly as one started without them.
TEST_F(HowToPlay, AGameAfterTheLessonsPlaysAsWithoutThem) {
  auto game = [](bool lessonsFirst) {
    flowtest::ResetAll(7);
    Frame();
    if (lessonsFirst) {
      Frame({VK_F1_CODE});
      for (int32_t page = 0; page < LESSON_COUNT; ++page) {
        LoadLesson(page);
        Play(LessonPlans[page].solution);
        Idle(200);
      }
      Press(VK_ESCAPE_CODE);
    }
    flowtest::StartMode(MODE_ENDLESS);
    for (int32_t f = 0; f < 600; ++f)
      Frame(f % 7 == 0 ? std::initializer_list<int32_t>{VK_Z_CODE}
                       : std::initializer_list<int32_t>{f % 3 == 0 ? VK_LEFT_CODE : VK_DOWN_CODE});
    coretest::CoreSnapshot s = coretest::TakeSnapshot();
    // Drawing only, and never reset by a game start: where the last turn was drawn, the
    // shade, which popup slot comes next; the title's frames since its last move; and the
    // lessons' own closed record.
    s.field.rotX = s.field.rotY = s.field.shadePhase = 0;
    s.game.titleSinceChange = 0;
    s.nextPopup = 0;
    for (ScorePopup& p : s.popups) p = ScorePopup{};
    s.lessons = CORE_START.lessons;
    return s;
  };
  const coretest::CoreSnapshot plain = game(false), after = game(true);
  EXPECT_EQ(coretest::Differences(plain, after), "");
  EXPECT_GT(plain.game.upline, 0) << "the game went somewhere";
}

}  // namespace
