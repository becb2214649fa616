// The SDL window and its streaming texture: the BackBuffer reaches the screen in one
// copy, scaled by a whole number with nearest-neighbour sampling and centred on black,
// and only when the picture changed or the window lost what it showed; never paced by
// vsync. Close box and signals both end the loop so the same closing step (and the
// save) always runs. On X11 fullscreen is asked of the window manager, never waited for,
// and the game's idea of it follows the window as the manager answers.
#include "platform/window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "platform/display_loss.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "platform/scaling.h"
#include "platform/settings_file.h"
#include "platform/window_icon.h"
#include "ports/pixels.h"

namespace {
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
SDL_Texture* enlarged = nullptr;  // "fill the screen": the sharp whole-number enlargement
int32_t enlargedScale = 0;        // its scale; 0 = none made
bool pictureFill = false;         // fullscreen fills the screen
PictureRect shownAt = {0, 0, 0, 0};
int32_t windowScale = SCALE_MIN;  // the window's scale outside fullscreen
bool fullscreen = false;          // desktop fullscreen is on
// The picture the texture holds and the window last showed, row by row like BackBuffer.
uint32_t shown[SCREEN_WIDTH * SCREEN_HEIGHT];
bool presentDue = true;  // the window needs a present even if the picture is unchanged
WindowAwayHook awayHook = nullptr;
volatile std::sig_atomic_t signalled = 0;  // set by SIGINT, SIGTERM, SIGHUP
bool closeAsked = false;                   // the window's close box
bool windowGone = false;                   // another program destroyed the window

void OnClosingSignal(int) { signalled = 1; }

// The libX11 calls the window makes beside SDL's own, from SDL's libX11.
struct XCalls {
  Atom (*intern)(Display*, const char*, int);
  int (*get)(Display*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
             unsigned long*, unsigned char**);
  int (*release)(void*);
  Window (*rootOf)(Display*);
  Status (*send)(Display*, Window, int, long, XEvent*);
  int (*change)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
  int (*flush)(Display*);
  Status (*getHints)(Display*, Window, XSizeHints*, long*);
  void (*setHints)(Display*, Window, XSizeHints*);
};

// Those calls, or nullptr when libX11 lacks one.
const XCalls* X11Calls() {
  static XCalls calls{};
  static bool looked = false, found = false;
  if (!looked) {
    looked = true;
    void* x11 = SDL_LoadObject("libX11.so.6");
    auto load = [x11](auto& call, const char* name) {
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(SDL_LoadFunction(x11, name));
      return call != nullptr;
    };
    found = x11 != nullptr && load(calls.intern, "XInternAtom") &&
            load(calls.get, "XGetWindowProperty") && load(calls.release, "XFree") &&
            load(calls.rootOf, "XDefaultRootWindow") && load(calls.send, "XSendEvent") &&
            load(calls.change, "XChangeProperty") && load(calls.flush, "XFlush") &&
            load(calls.getHints, "XGetWMNormalHints") && load(calls.setHints, "XSetWMNormalHints");
    SDL_ClearError();
  }
  return found ? &calls : nullptr;
}

// The game window's X connection and window; false where the window is not X11's.
bool X11Window(Display*& display, Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

// The atoms of one property of w, into atoms (at most capacity); their count, 0 for none.
int32_t AtomsOf(Display* display, Window w, const char* name, Atom type, Atom* atoms,
                int32_t capacity) {
  const XCalls* x = X11Calls();
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int32_t n = 0;
  if (x->get(display, w, x->intern(display, name, 0), 0, 1024, 0, type, &actual, &format, &count,
             &after, &data) == Success &&
      format == 32) {
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    for (; n < capacity && static_cast<unsigned long>(n) < count; ++n) atoms[n] = values[n];
  }
  if (data != nullptr) x->release(data);
  return n;
}

constexpr int32_t STATE_ATOMS = 32;  // atoms of a window's _NET_WM_STATE looked at

// Whether anyone can make the window fullscreen. On X11 only a window manager can, and it
// says so: a live _NET_SUPPORTING_WM_CHECK window and _NET_WM_STATE_FULLSCREEN among its
// _NET_SUPPORTED atoms. Without one, nobody would answer the request and the game must not
// take the window for fullscreen. Other drivers (Wayland's compositor, the dummy one)
// always can.
bool FullscreenGrantable() {
  Display* display = nullptr;
  Window own = 0;
  if (!X11Window(display, own) || X11Calls() == nullptr) return true;
  const XCalls* x = X11Calls();
  const Window root = x->rootOf(display);
  Atom check[1] = {0}, live[1] = {0};
  const Window wm =
      AtomsOf(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, check, 1) == 1 ? check[0] : 0;
  if (wm == 0 || AtomsOf(display, wm, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, live, 1) != 1 ||
      live[0] != wm)
    return false;
  static Atom supported[1024];
  const int32_t count = AtomsOf(display, root, "_NET_SUPPORTED", XA_ATOM, supported, 1024);
  const Atom wanted = x->intern(display, "_NET_WM_STATE_FULLSCREEN", 0);
  for (int32_t i = 0; i < count; ++i)
    if (supported[i] == wanted) return true;
  return false;
}

// Who asked for the last change of fullscreen, which decides what the answer changes
// beside the window: the player's F11 is remembered, the options' row follows the window.
enum class Asker { Start, Player, Settings };

// On X11 fullscreen is asked of the window manager with the desktop's own request
// (_NET_WM_STATE) and never waited for: the game goes on drawing, and its idea of
// fullscreen changes only when the window really changes (the window manager's
// _NET_WM_STATE names fullscreen and the window covers the display). A window manager
// that ignores the request then costs nothing, and the game never claims what it has not.
struct FullscreenAsk {
  bool pending = false;  // an answer is awaited
  bool wanted = false;   // what was asked for
  Asker asker = Asker::Start;
  int32_t frames = 0;  // frames left before an unanswered ask lapses
};
FullscreenAsk ask;
constexpr int32_t ASK_FRAMES = 50;  // 50 frames, 1 s: an ask no answer followed has lapsed
bool windowShown = false;           // the window was mapped: the manager takes requests now

// The window keeps its size by the hints it gives the manager (smallest = largest); a
// manager keeps to them even in fullscreen, so they are let go while fullscreen is asked for.
void HoldWindowSize(Display* display, Window own, bool hold) {
  const XCalls* x = X11Calls();
  XSizeHints hints;
  std::memset(&hints, 0, sizeof hints);
  long supplied = 0;
  x->getHints(display, own, &hints, &supplied);
  if (hold) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = SCREEN_WIDTH * windowScale;
    hints.min_height = hints.max_height = SCREEN_HEIGHT * windowScale;
  } else {
    hints.flags &= ~(PMinSize | PMaxSize);
  }
  x->setHints(display, own, &hints);
}

// Asks the window manager: before the window is mapped, by the state it reads as it maps
// it; afterwards, by the client message to the root window that EWMH describes.
void AskWindowManager(Display* display, Window own, bool on) {
  const XCalls* x = X11Calls();
  const Atom state = x->intern(display, "_NET_WM_STATE", 0);
  const Atom full = x->intern(display, "_NET_WM_STATE_FULLSCREEN", 0);
  HoldWindowSize(display, own, !on);
  if (!windowShown) {
    Atom atoms[STATE_ATOMS + 1];
    int32_t n = 0;
    Atom now[STATE_ATOMS];
    const int32_t count = AtomsOf(display, own, "_NET_WM_STATE", XA_ATOM, now, STATE_ATOMS);
    for (int32_t i = 0; i < count; ++i)
      if (now[i] != full) atoms[n++] = now[i];
    if (on) atoms[n++] = full;
    x->change(display, own, state, XA_ATOM, 32, PropModeReplace,
              reinterpret_cast<const unsigned char*>(atoms), n);
  } else {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = own;
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    e.xclient.data.l[1] = static_cast<long>(full);
    e.xclient.data.l[3] = 1;  // asked by an application
    x->send(display, x->rootOf(display), 0, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }
  x->flush(display);
}

// Whether the window is fullscreen now, as the window manager left it.
bool ReallyFullscreen(Display* display, Window own) {
  const Atom full = X11Calls()->intern(display, "_NET_WM_STATE_FULLSCREEN", 0);
  Atom atoms[STATE_ATOMS];
  const int32_t count = AtomsOf(display, own, "_NET_WM_STATE", XA_ATOM, atoms, STATE_ATOMS);
  bool named = false;
  for (int32_t i = 0; i < count; ++i) named = named || atoms[i] == full;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  SDL_Rect bounds;
  return named && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0 &&
         width >= bounds.w && height >= bounds.h;
}

// The window at its own scale again, unless it is so already (SDL waits for a change that
// does not come when it is).
void RestoreWindowSize() {
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width != SCREEN_WIDTH * windowScale || height != SCREEN_HEIGHT * windowScale)
    SDL_SetWindowSize(window, SCREEN_WIDTH * windowScale, SCREEN_HEIGHT * windowScale);
}

// The game's idea of fullscreen follows the window it has: drawn so at once, and what the
// ask that led there changes beside (the player's F11 remembered, the options' row).
void FollowWindow() {
  Display* display = nullptr;
  Window own = 0;
  if (!windowShown || !X11Window(display, own) || X11Calls() == nullptr) return;
  const bool now = ReallyFullscreen(display, own);
  if (now == fullscreen) return;
  fullscreen = now;
  presentDue = true;
  if (!now) {
    HoldWindowSize(display, own, true);
    RestoreWindowSize();
  }
  if (!ask.pending) return;
  ask.pending = false;
  if (ask.asker == Asker::Player) RememberFullscreen(now);
  if (ask.asker == Asker::Settings) FollowFullscreenSetting(now);
}

// Once a frame: an ask no answer followed lapses, and the options' row shows the window
// the game really has.
void LapseAsk() {
  if (!ask.pending || --ask.frames > 0) return;
  FollowWindow();
  if (!ask.pending) return;
  ask.pending = false;
  Display* display = nullptr;
  Window own = 0;
  if (!fullscreen && X11Window(display, own)) HoldWindowSize(display, own, true);
  if (ask.asker == Asker::Settings) FollowFullscreenSetting(fullscreen);
}

void AskFullscreen(bool on, Asker asker) {
  if (window == nullptr) return;
  Display* display = nullptr;
  Window own = 0;
  if (X11Window(display, own) && X11Calls() != nullptr) {
    if (on == fullscreen && !(ask.pending && ask.wanted != on)) return;
    if (on && !FullscreenGrantable()) return;  // the window stays as it is, and so does the idea
    AskWindowManager(display, own, on);
    ask = FullscreenAsk{true, on, asker, ASK_FRAMES};
    return;
  }
  if (on == fullscreen) return;
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen = on;
  if (!on) RestoreWindowSize();
  presentDue = true;
}

// The scale asked for, or the largest that fits when none is, or (with lower) when it is
// too large; tell says so on stderr.
int32_t ChosenScale(int32_t asked, bool lower, bool tell) {
  const int32_t fits = FittingScale();
  if (asked < SCALE_MIN || asked > SCALE_MAX) return fits;
  if (asked <= fits || !lower) return asked;
  if (tell)
    std::fprintf(stderr,
                 "tirvan: scale %d does not fit the desktop; the window opens at scale %d\n",
                 static_cast<int>(asked), static_cast<int>(fits));
  return fits;
}

// The picture enlarged by a whole number, then shrunk smoothly into the output.
bool PresentFilled(int outputWidth, int outputHeight) {
  const FilledPicture f = FillPicture(SCREEN_WIDTH, SCREEN_HEIGHT, outputWidth, outputHeight);
  if (enlarged == nullptr || enlargedScale != f.upscale) {
    if (enlarged) SDL_DestroyTexture(enlarged);
    enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                 SCREEN_WIDTH * f.upscale, SCREEN_HEIGHT * f.upscale);
    enlargedScale = enlarged ? f.upscale : 0;
    if (enlarged == nullptr) return false;
    SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
  }
  if (SDL_SetRenderTarget(renderer, enlarged) != 0) return false;
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect target{f.x, f.y, f.w, f.h};
  SDL_RenderCopy(renderer, enlarged, nullptr, &target);
  shownAt = PictureRect{f.x, f.y, f.w, f.h};
  return true;
}

// The rows of the BackBuffer that differ from the picture shown: first..last, or -1.
void ChangedRows(int32_t& first, int32_t& last) {
  const size_t rowBytes = SCREEN_WIDTH * sizeof(uint32_t);
  auto differs = [&](int32_t y) {
    return std::memcmp(BackBuffer.pixels + y * SCREEN_WIDTH, shown + y * SCREEN_WIDTH, rowBytes) !=
           0;
  };
  first = 0;
  while (first < SCREEN_HEIGHT && !differs(first)) ++first;
  if (first == SCREEN_HEIGHT) {
    first = last = -1;
    return;
  }
  last = SCREEN_HEIGHT - 1;
  while (last > first && !differs(last)) --last;
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  if (e.windowID != SDL_GetWindowID(window)) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closeAsked = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      presentDue = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      presentDue = true;
      FollowWindow();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      if (awayHook != nullptr) awayHook();
      break;
    default:
      break;
  }
}
}  // namespace

void InstallClosingSignals() {
  struct sigaction action {};
  action.sa_handler = OnClosingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool ClosingRequested() { return signalled != 0 || closeAsked || windowGone; }
void NoteWindowGone() { windowGone = true; }

namespace {
// The window's own X events, as SDL hands them over: a window destroyed by another
// program (xdotool windowclose, a compositor cleaning up) ends the game as the close box
// would, even while nothing is drawn that would fail on it.
void HandleSystemEvent(const SDL_SysWMmsg* message) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& e = message->msg.x11.event;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (e.type == DestroyNotify && window != nullptr && SDL_GetWindowWMInfo(window, &info) &&
      info.subsystem == SDL_SYSWM_X11 && e.xdestroywindow.window == info.info.x11.window)
    windowGone = true;
  // The window manager's answer to a fullscreen ask, or a change of its own.
  if (e.type == PropertyNotify && window != nullptr && SDL_GetWindowWMInfo(window, &info) &&
      info.subsystem == SDL_SYSWM_X11 && e.xproperty.window == info.info.x11.window &&
      X11Calls() != nullptr &&
      e.xproperty.atom == X11Calls()->intern(info.info.x11.display, "_NET_WM_STATE", 0))
    FollowWindow();
}
}  // namespace

bool WindowStartup(int32_t scale, bool startFullscreen, bool fitDesktop) {
  // Our own handlers own SIGINT and SIGTERM; the window's class is "tirvan".
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "tirvan");
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "tirvan", 1);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    SDL_Log("tirvan: no display: %s", SDL_GetError());
    return false;
  }
  // With no display SDL falls back to its invisible drivers; a game nobody can see
  // would run until killed, so those are taken only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
    SDL_Log("tirvan: no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
    SDL_Quit();
    return false;
  }
  windowScale = ChosenScale(scale, fitDesktop, true);
  fullscreen = false;
  window =
      SDL_CreateWindow("TIRVAN(ver dev.)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       SCREEN_WIDTH * windowScale, SCREEN_HEIGHT * windowScale, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    SDL_Log("tirvan: no window: %s", SDL_GetError());
    SDL_Quit();
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer)
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                SCREEN_WIDTH, SCREEN_HEIGHT);
  if (texture) {
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    std::memset(shown, 0, sizeof shown);  // the texture starts as the black picture
    SDL_UpdateTexture(texture, nullptr, shown, SCREEN_WIDTH * static_cast<int>(sizeof(uint32_t)));
  }
  SetWindowIconPicture(window);
  // Fullscreen is asked for before the window is shown, where the window manager takes the
  // request as the window appears; where nobody can grant it, the game starts windowed.
  fullscreen = false;
  windowShown = false;
  ask = FullscreenAsk{};
  if (startFullscreen) AskFullscreen(true, Asker::Start);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // before the window manager's first answer
  SDL_ShowWindow(window);                      // after the renderer, which may remake the window
  windowShown = true;
  FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
  presentDue = true;
  PresentBackBuffer();
  return true;
}

void WindowShutdown() {
  if (enlarged) SDL_DestroyTexture(enlarged);
  enlarged = nullptr;
  enlargedScale = 0;
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SettleWindowErrors();
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  fullscreen = false;
  SDL_Quit();
}

int32_t FittingScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return SCALE_MIN;
  return StartScale(SCREEN_WIDTH, SCREEN_HEIGHT, usable.w, usable.h);
}

void SetWindowScale(int32_t scale) {
  const int32_t next = ChosenScale(scale, true, false);
  if (window == nullptr || next == windowScale) return;
  windowScale = next;
  if (!fullscreen)
    SDL_SetWindowSize(window, SCREEN_WIDTH * windowScale, SCREEN_HEIGHT * windowScale);
  presentDue = true;
}

void SetPictureFill(bool fill) {
  if (fill == pictureFill) return;
  pictureFill = fill;
  presentDue = true;
}

PictureRect ShownPicture() { return shownAt; }

SDL_Window* MainWindow() { return window; }
int32_t WindowScale() { return windowScale; }
bool WindowIsFullscreen() { return fullscreen; }

void SetFullscreen(bool on) { AskFullscreen(on, Asker::Settings); }

bool PresentBackBuffer() {
  if (texture == nullptr) return false;
  int32_t first = 0, last = 0;
  ChangedRows(first, last);
  if (first < 0 && !presentDue) return false;
  if (first >= 0) {  // only the band of rows that changed goes to the texture
    const int32_t offset = first * SCREEN_WIDTH;
    const int32_t rows = last - first + 1;
    std::memcpy(shown + offset, BackBuffer.pixels + offset,
                static_cast<size_t>(rows) * SCREEN_WIDTH * sizeof(uint32_t));
    const SDL_Rect band{0, first, SCREEN_WIDTH, rows};
    SDL_UpdateTexture(texture, &band, shown + offset,
                      SCREEN_WIDTH * static_cast<int>(sizeof(uint32_t)));
  }
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  if (fullscreen && pictureFill && PresentFilled(outputWidth, outputHeight)) {
    SDL_RenderPresent(renderer);
    presentDue = false;
    return true;
  }
  const Placement at = FitPicture(SCREEN_WIDTH, SCREEN_HEIGHT, outputWidth, outputHeight);
  const SDL_Rect target{at.x, at.y, SCREEN_WIDTH * at.scale, SCREEN_HEIGHT * at.scale};
  if (target.x > 0 || target.y > 0 || target.w < outputWidth || target.h < outputHeight) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);  // the black around a centred picture
    SDL_RenderClear(renderer);
  }
  SDL_RenderCopy(renderer, texture, nullptr, &target);
  shownAt = PictureRect{target.x, target.y, target.w, target.h};
  SDL_RenderPresent(renderer);
  presentDue = false;
  return true;
}

void WaitForDisplay() {
  using Sync = int (*)(Display * display, int discard);
  static Sync sync = nullptr;
  static bool looked = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  if (!looked) {  // libX11 is loaded already, by SDL's own X11 driver
    looked = true;
    if (void* x11 = SDL_LoadObject("libX11.so.6"))
      sync = reinterpret_cast<Sync>(SDL_LoadFunction(x11, "XSync"));
    SDL_ClearError();
  }
  if (sync != nullptr) sync(info.info.x11.display, 0);
}

void SetWindowAwayHook(WindowAwayHook hook) { awayHook = hook; }

bool PumpEvents() {
  LapseAsk();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    GamepadHandleEvent(event);
    switch (event.type) {
      case SDL_QUIT:
        closeAsked = true;
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_RENDER_TARGETS_RESET:
        presentDue = true;
        break;
      case SDL_SYSWMEVENT:
        HandleSystemEvent(event.syswm.msg);
        break;
      case SDL_KEYDOWN:
        // F11 and Alt+Enter belong to the window: the game never sees them go down.
        if (IsFullscreenToggle(event.key)) {
          if (event.key.repeat == 0) {
            AskFullscreen(!fullscreen, Asker::Player);
            if (!ask.pending) RememberFullscreen(fullscreen);  // else once it is answered
          }
          break;
        }
        // M mutes and unmutes everything, on every screen; the game sees the key as well.
        if (event.key.keysym.scancode == SDL_SCANCODE_M && event.key.repeat == 0) ToggleMute();
        HandleKeyEvent(event.key);
        break;
      case SDL_KEYUP:
        HandleKeyEvent(event.key);
        break;
      default:
        break;
    }
  }
  return !ClosingRequested();
}
