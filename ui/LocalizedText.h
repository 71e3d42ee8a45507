// A label that shows a term of the terms table in the current language and follows every
// change of language while it is on screen. Labels whose text the screens compose themselves
// (level lines, chapter names) are rewritten by their screen instead.
//
// ApplySavedLanguage() makes the language the player chose the current one; the first scene
// of a run calls it (the menu, or the play scene when a run starts there).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace kestrune {

class LocalizedText : public engine::Component {
public:
    std::string term;

    void SetTerm(std::string t);
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    std::string shownLanguage_;
};

// Applies the saved language on its first frame; the play scene holds one ahead of everything
// that writes texts, for runs that start there.
class SavedLanguageApplier : public engine::Component {
public:
    void Start() override;
};

// The saved language code becomes the localization's language (unknown codes are left alone).
void ApplySavedLanguage();
// The term in the current language (the term itself without a localization service).
[[nodiscard]] std::string Translate(const std::string& term);

}  // namespace kestrune
