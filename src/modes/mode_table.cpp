// The nine rows of the mode table. The descriptions are the Shift-JIS (code page 932)
// bytes that the title screen's font draws, each under the text as the player reads it;
// the mode table test checks the bytes against that text.
#include "modes/mode_table.h"

#include <iterator>

namespace {

// Sized by its rows, so a mode without a row (or a row too many) does not compile.
constexpr ModeRow MODE_ROWS[] = {
    // ゲームオーバーになるまで続ける基本的なモードです。10000点以上でクリアー。
    {.name = "ENDLESS",
     .startSpeed = 1,
     .startPanel = 1,
     .speedPeriod = 3,
     .panelPeriod = 2,
     .musicTrack = 1,
     .description = "\x83\x51\x81\x5B\x83\x80\x83\x49\x81\x5B\x83\x6F\x81\x5B\x82\xC9\x82\xC8"
                    "\x82\xE9\x82\xDC\x82\xC5\x91\xB1\x82\xAF\x82\xE9\x8A\xEE\x96\x7B\x93\x49"
                    "\x82\xC8\x83\x82\x81\x5B\x83\x68\x82\xC5\x82\xB7\x81\x42"
                    "10000\x93\x5F\x88\xC8"
                    "\x8F\xE3\x82\xC5\x83\x4E\x83\x8A\x83\x41\x81\x5B\x81\x42"},
    // ３分間でのスコアを競います。5000点以上でクリアー。
    {.name = "3MIN ATTACK",
     .startSpeed = 1,
     .startPanel = 1,
     .speedPeriod = 1,
     .panelPeriod = 1,
     .musicTrack = 1,
     .timeLimit = TIME_LIMIT_3MIN,
     .description = "\x82\x52\x95\xAA\x8A\xD4\x82\xC5\x82\xCC\x83\x58\x83\x52\x83\x41\x82\xF0"
                    "\x8B\xA3\x82\xA2\x82\xDC\x82\xB7\x81\x42"
                    "5000\x93\x5F\x88\xC8\x8F\xE3\x82\xC5"
                    "\x83\x4E\x83\x8A\x83\x41\x81\x5B\x81\x42"},
    // １００せり上げまでのスコアを競います。１００ライン達成でクリアー。
    {.name = "100LINE ATTACK",
     .startSpeed = 1,
     .startPanel = 1,
     .speedPeriod = 4,
     .panelPeriod = 4,
     .musicTrack = 1,
     .description = "\x82\x50\x82\x4F\x82\x4F\x82\xB9\x82\xE8\x8F\xE3\x82\xB0\x82\xDC\x82\xC5"
                    "\x82\xCC\x83\x58\x83\x52\x83\x41\x82\xF0\x8B\xA3\x82\xA2\x82\xDC\x82\xB7"
                    "\x81\x42\x82\x50\x82\x4F\x82\x4F\x83\x89\x83\x43\x83\x93\x92\x42\x90\xAC"
                    "\x82\xC5\x83\x4E\x83\x8A\x83\x41\x81\x5B\x81\x42"},
    // PANEL:80からスタートします。PANEL:100でクリアー。
    {.name = "PANEL ATTACK",
     .startSpeed = 1,
     .startPanel = 80,
     .speedPeriod = 1,
     .panelPeriod = 4,
     .musicTrack = 1,
     .description = "PANEL:80\x82\xA9\x82\xE7\x83\x58\x83\x5E\x81\x5B\x83\x67\x82\xB5\x82\xDC"
                    "\x82\xB7\x81\x42PANEL:100\x82\xC5\x83\x4E\x83\x8A\x83\x41\x81\x5B\x81\x42"},
    // SPEED:50からスタートします。SPEED:80でクリアー。
    {.name = "SPEED ATTACK",
     .startSpeed = 50,
     .startPanel = 1,
     .speedPeriod = 2,
     .panelPeriod = 1,
     .musicTrack = 1,
     .description = "SPEED:50\x82\xA9\x82\xE7\x83\x58\x83\x5E\x81\x5B\x83\x67\x82\xB5\x82\xDC"
                    "\x82\xB7\x81\x42SPEED:80\x82\xC5\x83\x4E\x83\x8A\x83\x41\x81\x5B\x81\x42"},
    // ５回カーソル入れ替えにつきせり上げされます。PANEL:100でクリアー。
    {.name = "BRAIN ATTACK",
     .startSpeed = 0,
     .startPanel = 1,
     .speedPeriod = 1,
     .panelPeriod = 1,
     .musicTrack = 2,
     .rotationsPerRise = BRAIN_ROTATIONS,
     .description = "\x82\x54\x89\xF1\x83\x4A\x81\x5B\x83\x5C\x83\x8B\x93\xFC\x82\xEA\x91\xD6"
                    "\x82\xA6\x82\xC9\x82\xC2\x82\xAB\x82\xB9\x82\xE8\x8F\xE3\x82\xB0\x82\xB3"
                    "\x82\xEA\x82\xDC\x82\xB7\x81\x42PANEL:100\x82\xC5\x83\x4E\x83\x8A\x83\x41"
                    "\x81\x5B\x81\x42"},
    // 3000点未満はマイナス得点となります。30000点以上でクリアー。
    {.name = "BIGRING",
     .startSpeed = 40,
     .startPanel = 40,
     .speedPeriod = 4,
     .panelPeriod = 6,
     .musicTrack = 2,
     .penaltyBelow = BIGRING_THRESHOLD,
     .description = "3000\x93\x5F\x96\xA2\x96\x9E\x82\xCD\x83\x7D\x83\x43\x83\x69\x83\x58\x93\xBE"
                    "\x93\x5F\x82\xC6\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81\x42"
                    "30000\x93\x5F\x88\xC8"
                    "\x8F\xE3\x82\xC5\x83\x4E\x83\x8A\x83\x41\x81\x5B\x81\x42"},
    // パネルがフル状態でせり上げられます。100000点以上でクリアー。（このモードはせり上げ数の少なさを競います）
    {.name = "FULL",
     .startSpeed = 100,
     .startPanel = 0,
     .speedPeriod = 2,
     .panelPeriod = 0,
     .musicTrack = 2,
     .risesFrom = FULL_GOAL,
     .description = "\x83\x70\x83\x6C\x83\x8B\x82\xAA\x83\x74\x83\x8B\x8F\xF3\x91\xD4\x82\xC5"
                    "\x82\xB9\x82\xE8\x8F\xE3\x82\xB0\x82\xE7\x82\xEA\x82\xDC\x82\xB7\x81\x42"
                    "100000\x93\x5F\x88\xC8\x8F\xE3\x82\xC5\x83\x4E\x83\x8A\x83\x41\x81\x5B\x81\x42"
                    "\x81\x69\x82\xB1\x82\xCC\x83\x82\x81\x5B\x83\x68\x82\xCD\x82\xB9\x82\xE8"
                    "\x8F\xE3\x82\xB0\x90\x94\x82\xCC\x8F\xAD\x82\xC8\x82\xB3\x82\xF0\x8B\xA3"
                    "\x82\xA2\x82\xDC\x82\xB7\x81\x6A"},
    // SPEED:80・PANEL:80からスタートします。LEVEL:100でクリアー。
    {.name = "ULTIMATE",
     .startSpeed = 80,
     .startPanel = 80,
     .speedPeriod = 5,
     .panelPeriod = 5,
     .musicTrack = 2,
     .description = "SPEED:80\x81\x45PANEL:80\x82\xA9\x82\xE7\x83\x58\x83\x5E\x81\x5B\x83\x67"
                    "\x82\xB5\x82\xDC\x82\xB7\x81\x42LEVEL:100\x82\xC5\x83\x4E\x83\x8A\x83\x41"
                    "\x81\x5B\x81\x42"},
};

static_assert(std::size(MODE_ROWS) == MODE_COUNT, "one row for each mode");

}  // namespace

const ModeRow* const ModeTable = MODE_ROWS;

int32_t MusicTrack(int32_t mode) { return ModeTable[mode].musicTrack; }
bool PlaysFirstTrack(int32_t mode) { return MusicTrack(mode) == 1; }
bool ChainCostsPoints(int32_t mode, int32_t value) { return value < ModeTable[mode].penaltyBelow; }
bool RecordIsRises(int32_t mode) { return ModeTable[mode].risesFrom != 0; }
bool GameHasResult(int32_t mode, int32_t score) { return score >= ModeTable[mode].risesFrom; }
int32_t ClockSeconds(int32_t mode, int32_t frameCount) {
  const int32_t limit = ModeTable[mode].timeLimit;
  return (limit != 0 ? limit - frameCount : frameCount) / FRAMES_PER_SECOND;
}
