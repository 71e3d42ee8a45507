/*
 * Calls RunFrame and then RunAfterPresent for each step; a quit request ends even a counted run
 * early.
 */
#include "engine/backends/headless/HeadlessRunner.h"

namespace engine {

std::int64_t HeadlessRunner::Run(Engine& engine, std::int64_t frames) {
    std::int64_t n = 0;
    while ((frames < 0 || n < frames) && !engine.quitRequested()) {
        engine.RunFrame(kDt);
        engine.RunAfterPresent();
        ++n;
    }
    return n;
}

}  // namespace engine
