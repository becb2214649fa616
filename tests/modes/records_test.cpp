// Rank bands, unlock stages for every run of cleared modes, and record updates with the
// cleared flag.
#include "modes/records.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/game_state.h"
#include "modes/mode_table.h"

namespace {

// RecordTable with exactly the modes of the bit set cleared, and some record values.
void ClearOnly(int32_t modesBits) {
  // Starts from an empty table so that no flag from an earlier case survives into this one.
  ResetRecords();
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    RecordTable[m] = 1000 * m;
    // The mark comes after the value because the plain assignment above would wipe the flag;
    // marking keeps the value already in the word.
    if (modesBits & (1 << m)) MarkModeCleared(m);
  }
}

// ClearedUpTo(2) is (1 << 3) - 1 = 7, which sets bits 0, 1 and 2.
constexpr int32_t ClearedUpTo(int32_t last) { return (1 << (last + 1)) - 1; }  // modes 0..last

// Bit 31 is among them, so as an int32_t this is negative, and so is a table word holding it.
constexpr int32_t HIGH_BITS = static_cast<int32_t>(0xFE000000u);  // bits 25..31

// Plays out one finished game as the record code sees it. The whole Game is set back first so that
// nothing carries over from the previous call, but RecordTable is left alone, so calls in a row
// build on the record already there.
void Played(int32_t mode, int32_t score, int32_t upline) {
  Game = CORE_START.game;
  Game.mode = mode;
  Game.score = score;
  Game.upline = upline;
  UpdateRecord();
}

}  // namespace

// Score bands begin one above a round number: in ENDLESS 10000 is still D and 10001 is C. FULL
// runs the other way, fewer rises ranking higher: 59 is S and 60 is A. Its 0 means no record yet,
// so it ranks D and not S.
TEST(Ranks, Bands) {
  struct Case {
    int32_t mode, value;
    const char* letter;
  } const cases[] = {
      {MODE_ENDLESS, 0, "D"},
      {MODE_ENDLESS, 10000, "D"},
      {MODE_ENDLESS, 10001, "C"},
      {MODE_ENDLESS, 30000, "C"},
      {MODE_ENDLESS, 30001, "B"},
      {MODE_ENDLESS, 80001, "A"},
      {MODE_ENDLESS, 300000, "A"},
      {MODE_ENDLESS, 300001, "S"},
      {MODE_3MIN, 5000, "D"},
      {MODE_3MIN, 5001, "C"},
      {MODE_3MIN, 50001, "S"},
      {MODE_100LINE, 90001, "S"},
      {MODE_PANEL_ATTACK, 100000, "A"},
      {MODE_SPEED_ATTACK, 100001, "S"},
      {MODE_BRAIN, 8001, "C"},
      {MODE_BIGRING, 8000, "D"},
      {MODE_BIGRING, 80001, "S"},
      {MODE_ULTIMATE, 25001, "B"},
      {MODE_ULTIMATE, 75001, "S"},
      {MODE_FULL, 0, "D"},
      {MODE_FULL, 1, "S"},
      {MODE_FULL, 59, "S"},
      {MODE_FULL, 60, "A"},
      {MODE_FULL, 79, "A"},
      {MODE_FULL, 80, "B"},
      {MODE_FULL, 99, "B"},
      {MODE_FULL, 100, "C"},
      {MODE_FULL, 119, "C"},
      {MODE_FULL, 120, "D"},
      {MODE_FULL, 5000, "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeTable[c.mode].name << " " << c.value);
    const int32_t index = RankLetterIndex(c.mode, c.value);
    // The range checks are fatal ones, so a bad index ends the test before it is used to read
    // RankLetters.
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 4);
    EXPECT_STREQ(c.letter, RankLetters[index]);
  }
}

TEST(Unlocking, StageForEveryRunOfClearedModes) {
  struct Case {
    int32_t cleared;  // bit m: mode m cleared
    // Modes 0 to highest are open and the rest locked. A stage can need two more clears: the run
    // up to mode 2 gives stage 2, adding mode 3 changes nothing, and adding mode 4 gives stage 3.
    int32_t stage, highest;
  } const cases[] = {
      {0, 0, 1},
      {ClearedUpTo(0), 0, 1},
      {1 << 1, 0, 1},  // mode 1 without mode 0 opens nothing
      {ClearedUpTo(1), 1, 2},
      {ClearedUpTo(2), 2, 4},
      {ClearedUpTo(3), 2, 4},
      {ClearedUpTo(4), 3, 6},
      {ClearedUpTo(5), 3, 6},
      {ClearedUpTo(6), 4, 7},
      {ClearedUpTo(7), 5, 8},
      {ClearedUpTo(8), 5, 8},
      {ClearedUpTo(8) & ~(1 << 2), 1, 2},  // a gap at mode 2 stops the run
      {ClearedUpTo(8) & ~1, 0, 1},         // everything but ENDLESS
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cleared bits " << std::hex << c.cleared);
    ClearOnly(c.cleared);
    // No case expects -7, so a computation that failed to write the stage would show, even where 0
    // is expected.
    unlockStage = -7;
    ComputeUnlockStage();
    EXPECT_EQ(c.stage, unlockStage);
    for (int32_t m = 0; m < MODE_COUNT; ++m)
      EXPECT_EQ(m <= c.highest ? 1 : 0, ModeUnlocked(m)) << "mode " << m;
  }
}

TEST(Unlocking, OnlyBit24CountsAsCleared) {
  ResetRecords();
  RecordTable[0] = HIGH_BITS | RECORD_MASK;  // every bit but the flag
  // Mode 1 is flagged from the start, so once mode 0 is marked below, the run covers both and the
  // stage goes straight to 1.
  RecordTable[1] = CLEARED_FLAG;
  ComputeUnlockStage();
  EXPECT_EQ(0, unlockStage);
  MarkModeCleared(0);
  ComputeUnlockStage();
  EXPECT_EQ(1, unlockStage);
}

TEST(Records, UpdatesKeepTheBestValue) {
  struct Case {
    const char* what;
    // Both before and after are bare values without the flag. For FULL they count rises, and a
    // score under 100000 leaves the record as it was.
    int32_t mode, before, score, upline, after;
  } const cases[] = {
      {"higher score", MODE_ENDLESS, 5000, 7000, 40, 7000},
      {"lower score", MODE_ENDLESS, 5000, 3000, 40, 5000},
      {"first score", MODE_3MIN, 0, 120, 3, 120},
      {"abandoned at once", MODE_BIGRING, 0, 40, 0, 40},
      {"top score", MODE_ULTIMATE, 999998, 999999, 10, 999999},
      {"FULL first record", MODE_FULL, 0, 100000, 52, 52},
      {"FULL fewer rises", MODE_FULL, 52, 100010, 37, 37},
      {"FULL same rises", MODE_FULL, 52, 120000, 52, 52},
      {"FULL more rises", MODE_FULL, 52, 150000, 60, 52},
      {"FULL below goal", MODE_FULL, 52, 99999, 10, 52},
      {"FULL below goal, none yet", MODE_FULL, 0, 99999, 10, 0},
      {"FULL abandoned after goal", MODE_FULL, 0, 100000, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Value and flag share one word, so each case runs with the flag clear and set, and the update
    // must carry it through unchanged.
    for (int32_t flag : {0, CLEARED_FLAG}) {
      ResetRecords();
      RecordTable[c.mode] = flag | c.before;
      Played(c.mode, c.score, c.upline);
      EXPECT_EQ(flag | c.after, RecordTable[c.mode]);
      for (int32_t m = 0; m < MODE_COUNT; ++m) {
        if (m != c.mode) {
          EXPECT_EQ(0, RecordTable[m]) << "mode " << m;
        }
      }
    }
  }
}

TEST(Records, ClearedFlagSurvivesEveryUpdate) {
  ResetRecords();
  MarkModeCleared(MODE_FULL);
  MarkModeCleared(MODE_ENDLESS);
  // Each pair is score, then rises. FULL takes 80 and then 40 from the two games that reach
  // 100000; ENDLESS takes its best score, 200000. The last pair would spoil either record if it
  // were stored blindly.
  const int32_t games[][2] = {{0, 0}, {100000, 80}, {500, 3}, {200000, 40}, {0, 99}};
  for (const auto& g : games) {
    Played(MODE_FULL, g[0], g[1]);
    Played(MODE_ENDLESS, g[0], g[1]);
    EXPECT_NE(0, RecordTable[MODE_FULL] & CLEARED_FLAG);
    EXPECT_NE(0, RecordTable[MODE_ENDLESS] & CLEARED_FLAG);
  }
  EXPECT_EQ(CLEARED_FLAG | 40, RecordTable[MODE_FULL]);
  EXPECT_EQ(CLEARED_FLAG | 200000, RecordTable[MODE_ENDLESS]);
  MarkModeCleared(MODE_ENDLESS);  // marked again on every later frame: value kept
  EXPECT_EQ(CLEARED_FLAG | 200000, RecordTable[MODE_ENDLESS]);
}

TEST(Records, WritesZeroBitsAboveTheFlag) {
  ResetRecords();
  RecordTable[MODE_ENDLESS] = HIGH_BITS | CLEARED_FLAG | 1234;
  Played(MODE_ENDLESS, 2000, 5);
  EXPECT_EQ(CLEARED_FLAG | 2000, RecordTable[MODE_ENDLESS]);

  RecordTable[MODE_3MIN] = HIGH_BITS | 1234;  // a lower score still rewrites the word
  Played(MODE_3MIN, 10, 5);
  EXPECT_EQ(1234, RecordTable[MODE_3MIN]);

  RecordTable[MODE_BIGRING] = HIGH_BITS | 500;
  // Marking cleans the word too: bits 25 to 31 go, while the flag and the 500 stay.
  MarkModeCleared(MODE_BIGRING);
  EXPECT_EQ(CLEARED_FLAG | 500, RecordTable[MODE_BIGRING]);

  RecordTable[MODE_FULL] = HIGH_BITS | 70;
  // The goal is met and 65 rises beat 70, which shows the old record is compared without its high
  // bits.
  Played(MODE_FULL, 100000, 65);
  EXPECT_EQ(65, RecordTable[MODE_FULL]);
}
