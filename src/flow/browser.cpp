// The browser's steps: the chosen line kept in the list and in view, the two presses of a
// removal, and the way into a replay and back. The files themselves are the shelf's.
#include "flow/browser.h"

namespace {
const ReplayShelf* shelf = nullptr;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The chosen line stays where it was (or the last one, when the list got shorter) and in view.
void Relist() {
  Browser.count = 0;
  shelf->list(Browser);
  Browser.count = Clamp(Browser.count, 0, BROWSER_LINES_MAX);
  Browser.chosen = Clamp(Browser.chosen, 0, Browser.count > 0 ? Browser.count - 1 : 0);
  Browser.removing = -1;
  if (Browser.chosen < Browser.top) Browser.top = Browser.chosen;
  if (Browser.chosen >= Browser.top + BROWSER_ROWS) Browser.top = Browser.chosen - BROWSER_ROWS + 1;
  Browser.top =
      Clamp(Browser.top, 0, Browser.count > BROWSER_ROWS ? Browser.count - BROWSER_ROWS : 0);
}
}  // namespace

void SetReplayShelf(const ReplayShelf* s) { shelf = s; }

bool OpenBrowser() {
  if (shelf == nullptr) return false;
  Browser.chosen = 0;
  Browser.top = 0;
  Browser.returns = 0;
  Relist();
  Browser.open = 1;
  return true;
}

bool BrowserStep(const int32_t* pressed) {
  if (pressed[VK_ESCAPE_CODE] == 1) {
    Browser.open = 0;
    return false;
  }
  const int32_t move = (pressed[VK_DOWN_CODE] == 1 ? 1 : 0) - (pressed[VK_UP_CODE] == 1 ? 1 : 0);
  if (move != 0 && Browser.count > 0) {
    const int32_t next = Clamp(Browser.chosen + move, 0, Browser.count - 1);
    if (next != Browser.chosen) {
      Browser.chosen = next;
      Browser.removing = -1;
      if (next < Browser.top) Browser.top = next;
      if (next >= Browser.top + BROWSER_ROWS) Browser.top = next - BROWSER_ROWS + 1;
      SendSound("play ppp from 0");
    }
  }
  if (Browser.count == 0) return false;
  const BrowserLine& line = Browser.lines[Browser.chosen];
  if (pressed[VK_DELETE_CODE] == 1) {
    if (Browser.removing != Browser.chosen) {
      Browser.removing = Browser.chosen;  // asks once more
    } else {
      shelf->remove(line);
      Relist();
    }
    return false;
  }
  if (pressed[VK_Z_CODE] != 1 || line.status != LINE_PLAYABLE) return false;
  if (!shelf->play(line)) {
    Relist();  // it changed since it was listed: show what it is now
    return false;
  }
  Browser.open = 0;
  Browser.returns = 1;
  return true;
}

bool BrowserTakesBack() {
  if (Browser.returns == 0 || shelf == nullptr) return false;
  Browser.returns = 0;
  Relist();
  Browser.open = 1;
  return true;
}
