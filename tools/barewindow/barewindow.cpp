// The floor the game is measured against: a bare SDL window that presents a 360 x 480
// streaming texture every 20 ms and does nothing else. Runs until closed or signalled.
#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <vector>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }
}  // namespace

int main() {
  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("barewindow", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 360, 480, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, 360, 480)
                                  : nullptr;
  if (texture == nullptr) return 1;
  std::vector<uint32_t> pixels(360 * 480, 0);
  uint32_t frame = 0;
  while (!stopRequested) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) stopRequested = 1;
    pixels[frame % pixels.size()] = 0xFFFFFF;  // one changing pixel, so every frame is new
    ++frame;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 360 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Delay(20);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
