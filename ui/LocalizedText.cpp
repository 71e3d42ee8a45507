// Term labels and the saved language (see LocalizedText.h).
#include "ui/LocalizedText.h"

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Localization.h"

namespace kestrune {
namespace {

engine::Localization* Service() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->GetService<engine::Localization>() : nullptr;
}

}  // namespace

std::string Translate(const std::string& term) { return engine::TranslateTerm(term); }

void ApplySavedLanguage() {
    engine::Localization* l = Service();
    const DataManager& data = DataManager::Instance();
    if (l && data.currentLanguageCode && *data.currentLanguageCode != l->CurrentLanguageCode())
        (void)l->SetLanguage(*data.currentLanguageCode);
}

void SavedLanguageApplier::Start() { ApplySavedLanguage(); }

void LocalizedText::SetTerm(std::string t) {
    term = std::move(t);
    Apply();
}

void LocalizedText::OnEnable() { Apply(); }

void LocalizedText::Update() {
    const engine::Localization* l = Service();
    // Language codes are short, so this comparison allocates nothing.
    if (l && l->CurrentLanguageCode() != shownLanguage_) Apply();
}

void LocalizedText::Apply() {
    const engine::Localization* l = Service();
    shownLanguage_ = l ? l->CurrentLanguageCode() : std::string();
    // No term yet: the label stays empty (its owner gives it one when it has something to say).
    if (engine::Text* t = GetComponent<engine::Text>()) t->SetText(term.empty() ? std::string() : Translate(term));
}

}  // namespace kestrune
