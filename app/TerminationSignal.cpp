// Quitting cleanly on SIGTERM / SIGINT (see TerminationSignal.h).
#include "app/TerminationSignal.h"

#include <csignal>

namespace kestrune {

namespace {

// The one thing a signal handler may safely do is set a flag of this type; the frame reads it.
volatile std::sig_atomic_t gTerminationRequested = 0;

extern "C" void OnTerminationSignal(int /*signal*/) { gTerminationRequested = 1; }

}  // namespace

void TerminationSignal::Install(engine::Engine& engine) {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    engine::Engine* e = &engine;
    engine.AddPhaseHook(engine::FramePhase::Input, [e] {
        if (gTerminationRequested) e->RequestQuit();
    });
}

bool TerminationSignal::Received() { return gTerminationRequested != 0; }

}  // namespace kestrune
