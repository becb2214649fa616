// Key sampling: presses are edges against one previous state shared by all phases.
#include <gtest/gtest.h>

#include "flow/keys.h"
#include "support/flow_support.h"

namespace {

TEST(SampleKeys, AHeldKeyIsPressedOnceAtTheFirstSampleOnly) {
  flowtest::ResetAll();
  fakes::Hold(VK_Z_CODE);
  SampleKeys(PlayKeys);
  EXPECT_EQ(PlayKeys.current[VK_Z_CODE], 1);
  EXPECT_EQ(PlayKeys.pressed[VK_Z_CODE], 1);
  // The key is still down, so this sample finds it down in the previous state as well: current
  // stays 1, while pressed, which needs a change from up to down, falls back to 0.
  SampleKeys(PlayKeys);
  EXPECT_EQ(PlayKeys.current[VK_Z_CODE], 1);
  EXPECT_EQ(PlayKeys.pressed[VK_Z_CODE], 0) << "no key repeat";
  fakes::Release(VK_Z_CODE);
  SampleKeys(PlayKeys);
  EXPECT_EQ(PlayKeys.current[VK_Z_CODE], 0);
  EXPECT_EQ(PlayKeys.pressed[VK_Z_CODE], 0);
  fakes::Hold(VK_Z_CODE);
  SampleKeys(PlayKeys);
  EXPECT_EQ(PlayKeys.pressed[VK_Z_CODE], 1) << "pressed again after a release";
}

TEST(SampleKeys, EveryCodeFromZeroTo254IsSampled) {
  flowtest::ResetAll();
  fakes::Hold(0);
  fakes::Hold(254);
  fakes::Hold(255);  // outside the sampled codes
  SampleKeys(TitleKeys);
  EXPECT_EQ(TitleKeys.pressed[0], 1);
  EXPECT_EQ(TitleKeys.pressed[254], 1);
  // Sampling also writes the shared previous state, up to the last sampled code, and the next
  // sample compares against it.
  EXPECT_EQ(PreviousKeys[254], 1);
  int32_t others = 0;
  // Codes 0 and 254 are the two held ends, so everything from 1 to 253 must add up to 0; a flag
  // stored under a neighbouring code would show here.
  for (int32_t k = 1; k < 254; ++k) others += TitleKeys.pressed[k] + TitleKeys.current[k];
  EXPECT_EQ(others, 0);
}

TEST(SampleKeys, APressSeenByOnePhaseIsNotSeenAgainByAnother) {
  flowtest::ResetAll();
  fakes::Hold(VK_Z_CODE);
  SampleKeys(TitleKeys);
  SampleKeys(PlayKeys);
  EXPECT_EQ(TitleKeys.pressed[VK_Z_CODE], 1);
  EXPECT_EQ(PlayKeys.pressed[VK_Z_CODE], 0);
  // The title's flags keep their values until the title samples again.
  EXPECT_EQ(TitleKeys.pressed[VK_Z_CODE], 1);
  fakes::Release(VK_Z_CODE);
  // This sample takes in the release. Without one between Release and Hold, the title would
  // compare a held key with a held key and report no press.
  SampleKeys(ResultsKeys);
  fakes::Hold(VK_Z_CODE);
  SampleKeys(TitleKeys);
  EXPECT_EQ(TitleKeys.pressed[VK_Z_CODE], 1) << "released in between, so a new press";
}

}  // namespace
