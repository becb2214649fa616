// SDL key events to virtual-key codes: the main block by position, as the US layout's key
// there (letters and digits as their upper-case ASCII, punctuation as the OEM codes); the
// arrows 0x25..0x28, Escape 0x1B and the rest of a PC keyboard by keycode as far as SDL
// names them. Shift, Ctrl and Alt are down as a whole while either of their two keys is.
#include "platform/keyboard.h"

#include "platform/virtual_keys.h"

namespace {
struct KeyPair {
  SDL_Keycode key;  // SDL keycode
  int32_t code;     // virtual-key code
};
constexpr KeyPair KEYS[] = {
    {SDLK_BACKSPACE, 0x08},    {SDLK_TAB, 0x09},          {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},     {SDLK_PAUSE, 0x13},        {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},       {SDLK_SPACE, 0x20},        {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},     {SDLK_END, 0x23},          {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},         {SDLK_UP, 0x26},           {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},         {SDLK_PRINTSCREEN, 0x2C},  {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},       {SDLK_LGUI, 0x5B},         {SDLK_RGUI, 0x5C},
    {SDLK_APPLICATION, 0x5D},  {SDLK_KP_0, 0x60},         {SDLK_KP_1, 0x61},
    {SDLK_KP_2, 0x62},         {SDLK_KP_3, 0x63},         {SDLK_KP_4, 0x64},
    {SDLK_KP_5, 0x65},         {SDLK_KP_6, 0x66},         {SDLK_KP_7, 0x67},
    {SDLK_KP_8, 0x68},         {SDLK_KP_9, 0x69},         {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, 0x6B},      {SDLK_KP_MINUS, 0x6D},     {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F},    {SDLK_F1, 0x70},           {SDLK_F2, 0x71},
    {SDLK_F3, 0x72},           {SDLK_F4, 0x73},           {SDLK_F5, 0x74},
    {SDLK_F6, 0x75},           {SDLK_F7, 0x76},           {SDLK_F8, 0x77},
    {SDLK_F9, 0x78},           {SDLK_F10, 0x79},          {SDLK_F11, 0x7A},
    {SDLK_F12, 0x7B},          {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    {SDLK_LSHIFT, 0xA0},       {SDLK_RSHIFT, 0xA1},       {SDLK_LCTRL, 0xA2},
    {SDLK_RCTRL, 0xA3},        {SDLK_LALT, 0xA4},         {SDLK_RALT, 0xA5},
    {SDLK_SEMICOLON, 0xBA},    {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},
    {SDLK_MINUS, 0xBD},        {SDLK_PERIOD, 0xBE},       {SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, 0xC0},    {SDLK_LEFTBRACKET, 0xDB},  {SDLK_BACKSLASH, 0xDC},
    {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
};
// The punctuation positions of the main block and the US layout's codes for them.
struct PositionPair {
  SDL_Scancode position;  // SDL scancode
  int32_t code;           // virtual-key code
};
constexpr PositionPair POSITIONS[] = {
    {SDL_SCANCODE_MINUS, 0xBD},          {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB},    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_BACKSLASH, 0xDC},      {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0xBA},      {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_GRAVE, 0xC0},          {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},         {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};
constexpr int32_t VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12;
}  // namespace

int32_t VirtualKeyOfKeycode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  for (const KeyPair& k : KEYS)
    if (k.key == key) return k.code;
  return -1;
}

int32_t VirtualKeyOfScancode(SDL_Scancode position) {
  if (position >= SDL_SCANCODE_A && position <= SDL_SCANCODE_Z)
    return 'A' + (position - SDL_SCANCODE_A);
  if (position >= SDL_SCANCODE_1 && position <= SDL_SCANCODE_9)
    return '1' + (position - SDL_SCANCODE_1);
  if (position == SDL_SCANCODE_0) return '0';
  for (const PositionPair& p : POSITIONS)
    if (p.position == position) return p.code;
  return -1;
}

bool IsFullscreenToggle(const SDL_KeyboardEvent& event) {
  const SDL_Keycode key = event.keysym.sym;
  return key == SDLK_F11 ||
         ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT) != 0);
}

void HandleKeyEvent(const SDL_KeyboardEvent& event) {
  const bool down = event.state == SDL_PRESSED;
  int32_t code = VirtualKeyOfScancode(event.keysym.scancode);
  if (code < 0) code = VirtualKeyOfKeycode(event.keysym.sym);
  if (code < 0) return;
  SetVirtualKey(code, KEY_SOURCE_KEYBOARD, down);
  // The side-neutral codes follow the pair of left and right keys.
  auto either = [](int32_t left) { return VirtualKeyDown(left) || VirtualKeyDown(left + 1); };
  if (code == 0xA0 || code == 0xA1) SetVirtualKey(VK_SHIFT, KEY_SOURCE_KEYBOARD, either(0xA0));
  if (code == 0xA2 || code == 0xA3) SetVirtualKey(VK_CONTROL, KEY_SOURCE_KEYBOARD, either(0xA2));
  if (code == 0xA4 || code == 0xA5) SetVirtualKey(VK_MENU, KEY_SOURCE_KEYBOARD, either(0xA4));
}
