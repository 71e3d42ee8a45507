// The sound a rules event is heard with: one table for the play scene, so that every event a
// player expects to hear has its sound and a test can read the whole list. The pick
// ("clickPiece") and the triple ("match3") are the tile's and the bar's own, played where they
// are shown; the win ("win") is played as the win screen opens.
#pragma once

#include <string_view>

#include "gameplay/model/RulesModel.h"

namespace kestrune {

class EventSounds {
public:
    // Empty when the event has no sound of its own.
    [[nodiscard]] static std::string_view For(const RulesEvent& e);
    // Plays For(e), if any, through the audio manager.
    static void Play(const RulesEvent& e);
};

}  // namespace kestrune
