// Frame pacing on the wrapping millisecond clock: 20 ms from the previous schedule, a
// 1 ms wait after an overrun, late wake-ups absorbed, no wait before the first frame.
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

TEST(PaceFrame, AClockThatGoesBackWaitsOutTheDifference) {
  flowtest::ResetAll();
  fakes::UseFakeClock(5000);
  Work(0);
  fakes::Clock().now -= 10;
  PaceFrame();
  EXPECT_EQ(Sleeps(), std::vector<int32_t>{30});
}

}  // namespace
