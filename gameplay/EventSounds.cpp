// The rules events' sounds (see EventSounds.h).
#include "gameplay/EventSounds.h"

#include <string>

#include "content/HelpItemType.h"
#include "engine/platform/Platform.h"

namespace kestrune {

std::string_view EventSounds::For(const RulesEvent& e) {
    switch (e.kind) {
        // A combo step is a second (third, ...) triple within the bar's time; the first triple
        // of a run is the match sound alone, and the run's reset to 0 is silent.
        case RulesEventKind::ComboChanged: return e.value >= 2 ? "combo" : "";
        case RulesEventKind::UndoStarted: return "undo";
        case RulesEventKind::ShuffleStarted: return "shuffle";
        // The hint's three picks are heard as picks; this is the help item's own cue.
        case RulesEventKind::HelpStarted: return e.value == static_cast<std::int64_t>(HelpItemType::Hint) ? "hint" : "";
        case RulesEventKind::CellAdded: return "unlock";
        case RulesEventKind::Lost: return "lose";
        default: return "";
    }
}

void EventSounds::Play(const RulesEvent& e) {
    const std::string_view sound = For(e);
    if (!sound.empty()) engine::Platform::Audio().Play(std::string(sound));
}

}  // namespace kestrune
