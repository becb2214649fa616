// Frame pacing on the wrapping millisecond clock: 20 ms from the previous schedule, a
// 1 ms wait after an overrun, late wake-ups absorbed, no wait before the first frame, and
// never a wait longer than a frame when the clock steps back.
#include <gtest/gtest.h>

#include "support/flow_support.h"

namespace {

std::vector<int32_t>& Sleeps() { return fakes::Clock().sleeps; }

// The frame's work takes `workMs`, then the frame is paced.
void Work(uint32_t workMs) {
  fakes::Clock().now += workMs;
  PaceFrame();
}

TEST(PaceFrame, TheFirstFrameDoesNotSleepThenFramesAre20msApart) {
  flowtest::ResetAll();
  fakes::UseFakeClock(5000);
  Work(3);
  EXPECT_TRUE(Sleeps().empty());
  EXPECT_EQ(Game.lastFrameTick, 5003u);
  Work(4);
  Work(19);
  Work(0);
  EXPECT_EQ(Sleeps(), (std::vector<int32_t>{16, 1, 20}));
  EXPECT_EQ(Game.lastFrameTick, 5003u + 20 + 20 + 20);
  EXPECT_EQ(fakes::Clock().now, Game.lastFrameTick);
}

TEST(PaceFrame, AnOverrunWaits1msAndRestartsTheSchedule) {
  flowtest::ResetAll();
  fakes::UseFakeClock(5000);
  Work(0);
  Work(35);
  ASSERT_EQ(Sleeps(), std::vector<int32_t>{1});
  EXPECT_EQ(Game.lastFrameTick, 5000u + 35 + 1) << "lost time is not made up";
  Work(0);
  EXPECT_EQ(Sleeps().back(), 20) << "the next frame is scheduled 20 ms after that";
  Work(20);
  EXPECT_EQ(Sleeps().back(), 1) << "exactly 20 ms of work is an overrun as well";
}

TEST(PaceFrame, ALateWakeUpShortensTheNextWait) {
  flowtest::ResetAll();
  fakes::UseFakeClock(5000);
  Work(0);
  fakes::Clock().lateBy = 5;
  Work(0);  // asks for 20, wakes at 25
  fakes::Clock().lateBy = 0;
  Work(0);
  EXPECT_EQ(Sleeps(), (std::vector<int32_t>{20, 15}));
  EXPECT_EQ(Game.lastFrameTick, 5040u) << "the schedule holds: 20 ms per frame";
}

TEST(PaceFrame, TheScheduleHoldsAcrossTheClockWrap) {
  flowtest::ResetAll();
  fakes::UseFakeClock(0xFFFFFFF0u);
  Work(0);
  Work(3);  // wait 17, the schedule wraps to 0x00000004
  Work(4);  // now 0x00000005: elapsed 4 across the wrap
  Work(0);
  EXPECT_EQ(Sleeps(), (std::vector<int32_t>{17, 16, 20}));
  EXPECT_EQ(Game.lastFrameTick, 0xFFFFFFF0u + 60u);
}

// A monotonic clock stepped back (or one that jumps about) never makes a frame wait
// longer than a frame: the schedule starts again a frame from now, and the frames after
// go on 20 ms apart, so a closing signal is seen within a frame.
TEST(PaceFrame, AClockThatGoesBackNeverWaitsMoreThanAFrame) {
  struct Case {
    const char* what;
    uint32_t back;  // ms the clock steps back after the first frame
  } const cases[] = {
      {"by 1 ms", 1},
      {"by 10 ms", 10},
      {"by 74 hours", 74u * 3600u * 1000u},
      {"by half the clock's range", 0x80000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flowtest::ResetAll();
    fakes::UseFakeClock(300000000u);
    Work(0);
    Work(0);  // 20 ms
    fakes::Clock().now -= c.back;
    Work(0);
    Work(3);
    Work(0);
    EXPECT_EQ(Sleeps(), (std::vector<int32_t>{20, 20, 17, 20}));
    EXPECT_EQ(fakes::Clock().now, Game.lastFrameTick) << "the frames go on 20 ms apart";
  }
}

}  // namespace
