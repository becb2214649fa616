// Game controllers as a second keyboard: the open controllers, what each one holds, and
// the virtual keys that follow from it. Fed by the main loop's events, it holds keys as
// the pad source of the virtual keys, beside the keyboard.
#include "platform/gamepad.h"

#include <initializer_list>

#include "game/settings.h"
#include "platform/virtual_keys.h"
#include "ports/ports.h"

namespace {

struct Pad {
  SDL_GameController* controller;          // nullptr: slot free
  SDL_JoystickID id;                       // instance id its events carry
  bool button[SDL_CONTROLLER_BUTTON_MAX];  // buttons held down
  int32_t stickX;                          // left stick: -1 left, 0 centre, 1 right
  int32_t stickY;                          // left stick: -1 up, 0 centre, 1 down
};

Pad pads[GAMEPAD_SLOTS];
int32_t padKeys[256];  // 1 = held by some controller, by virtual-key code

// The controller's buttons as their own key codes, in SDL's button order.
constexpr struct {
  SDL_GameControllerButton button;  // SDL's
  int32_t code;                     // PAD_*
} BUTTON_CODES[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_A},
    {SDL_CONTROLLER_BUTTON_B, PAD_B},
    {SDL_CONTROLLER_BUTTON_X, PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LS},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RS},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LB},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RB},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
};

// The virtual keys a controller can hold: the actions' codes, then its buttons' own.
constexpr int32_t ACTION_CODES[] = {VK_UP_CODE,    VK_DOWN_CODE,  VK_LEFT_CODE,
                                    VK_RIGHT_CODE, VK_Z_CODE,     VK_X_CODE,
                                    VK_C_CODE,     VK_PAUSE_CODE, VK_ESCAPE_CODE};

bool ButtonHeld(const Pad& p, int32_t code) {
  for (const auto& b : BUTTON_CODES)
    if (b.code == code) return p.button[b.button];
  return false;
}

// An action's code is held by the button bound to it; the stick always moves, and Y, while
// no action has it, makes rings vanish beside the vanish button; Y also holds F1.
bool Holds(const Pad& p, int32_t code) {
  if (IsPadCode(code)) return ButtonHeld(p, code);
  // On the title Y opens HOW TO PLAY and X the replays; in their browser Y removes one.
  if (code == VK_F1_CODE || code == VK_DELETE_CODE) return ButtonHeld(p, PAD_Y);
  if (code == VK_L_CODE) return ButtonHeld(p, PAD_X);
  const int32_t action = ActionOfCode(code);
  if (action < 0) return false;
  const int32_t button = TheSettings.actions[action].button;
  if (button != NO_KEY && ButtonHeld(p, button)) return true;
  switch (action) {
    case ACTION_LEFT:
      return p.stickX < 0;
    case ACTION_RIGHT:
      return p.stickX > 0;
    case ACTION_UP:
      return p.stickY < 0;
    case ACTION_DOWN:
      return p.stickY > 0;
    case ACTION_VANISH:
      return ActionUsing(TheSettings, PAD_Y, -1) < 0 && ButtonHeld(p, PAD_Y);
    default:
      return false;
  }
}

void PublishCode(int32_t code) {
  int32_t down = 0;
  for (const Pad& p : pads)
    if (p.controller && Holds(p, code)) down = 1;
  if (padKeys[code] == down) return;
  padKeys[code] = down;
  SetVirtualKey(code, KEY_SOURCE_PAD, down != 0);
}

// Hands on every key whose state, combined over all controllers, changed.
void PublishKeys() {
  for (int32_t code : ACTION_CODES) PublishCode(code);
  for (int32_t code : {VK_F1_CODE, VK_L_CODE, VK_DELETE_CODE}) PublishCode(code);
  for (const auto& b : BUTTON_CODES) PublishCode(b.code);
}

// A stick axis as a direction, with a dead zone around the centre and hysteresis: a held
// direction lets go only when the stick comes back inside STICK_RELEASE, so a stick
// resting near the press threshold does not chatter.
int32_t StickDirection(int32_t held, int32_t value) {
  if (value <= -STICK_PRESS) return -1;
  if (value >= STICK_PRESS) return 1;
  if (held < 0 && value < -STICK_RELEASE) return -1;
  if (held > 0 && value > STICK_RELEASE) return 1;
  return 0;
}

Pad* FindPad(SDL_JoystickID id) {
  for (Pad& p : pads)
    if (p.controller && p.id == id) return &p;
  return nullptr;
}

void OpenPad(int32_t deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  if (FindPad(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;  // announced twice
  for (Pad& p : pads) {
    if (p.controller) continue;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    p = Pad{};
    p.controller = c;
    p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    return;
  }
  // More controllers than slots: the extra one is not opened.
}

void ClosePad(Pad& p) {
  SDL_GameControllerClose(p.controller);
  p = Pad{};
}

}  // namespace

void GamepadStartup() {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Controllers already plugged in; their "added" events that follow find them open.
  for (int32_t i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
}

void GamepadHandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      OpenPad(e.cdevice.which);  // a device index
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (Pad* p = FindPad(e.cdevice.which)) {  // an instance id
        ClosePad(*p);
        PublishKeys();
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* p = FindPad(e.cbutton.which); p && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        p->button[e.cbutton.button] = e.cbutton.state == SDL_PRESSED;
        PublishKeys();
      }
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* p = FindPad(e.caxis.which)) {
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
          p->stickX = StickDirection(p->stickX, e.caxis.value);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
          p->stickY = StickDirection(p->stickY, e.caxis.value);
        PublishKeys();
      }
      return;
    default:
      return;
  }
}

bool GamepadConnected() {
  for (const Pad& p : pads)
    if (p.controller) return true;
  return false;
}

void GamepadShutdown() {
  for (Pad& p : pads)
    if (p.controller) ClosePad(p);
  PublishKeys();  // every key the controllers held goes up
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadRebound() { PublishKeys(); }
