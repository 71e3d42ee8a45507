// The yardstick for the program's cold start and memory: a bare SDL2 program that opens a
// window like kestrune's (same size and flags, an accelerated vsync renderer), presents one
// cleared frame and quits. Like kestrune it writes a byte to $KESTRUNE_FIRST_FRAME_FD once the
// frame is presented.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("Bare SDL", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    SDL_SetRenderDrawColor(r, 24, 22, 32, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    // As kestrune does: tell the start-up benchmark the frame is up.
    if (const char* fd = std::getenv("KESTRUNE_FIRST_FRAME_FD"); fd && std::atoi(fd) > 2) {
        [[maybe_unused]] ssize_t n = write(std::atoi(fd), "1", 1);
        close(std::atoi(fd));
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
