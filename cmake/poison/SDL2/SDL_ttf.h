#error "SDL headers are included only in engine/backends/sdl"
