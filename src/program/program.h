// The program as a whole: one reset that puts every value the core keeps back to what it
// is when the process starts, for the tests, the benchmarks and a replay's fresh start.
#pragma once

// The game state and key snapshots, the field, the rise timers, the popups, the records,
// the unlock stage, the progression's last rise, the frame loop, the painter's sprite
// generator, the replays (nothing recorded or loaded) and the rules' random source (as an
// unseeded rand(): seed 1). The doors and the frame loop's watcher that are plugged in
// (sound, keys, clock, files, text, replays) stay as they are.
void ResetProgram();
