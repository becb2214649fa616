// The common start of every playfield test: program-start field, game state, rise
// timers and popups, a fixed random seed and a recording sound sink.
#pragma once
#include <gtest/gtest.h>

#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "game/game_state.h"
#include "ports/ports.h"
#include "program/program.h"
#include "support/fakes.h"

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgram();
    fakes::RecordSounds();
  }
  void TearDown() override { SetSoundSink(nullptr); }

  static const std::vector<std::string>& Sounds() { return fakes::SoundLog(); }
};
