// The win screen (see WinScreenController.h).
#include "ui/WinScreenController.h"

#include <algorithm>

#include <fmt/format.h>

#include "content/GameInformation.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "gameplay/ComfortSettings.h"
#include "gameplay/GameController.h"
#include "ui/LocalizedText.h"
#include "ui/PlayScreens.h"
#include "ui/ScreenServices.h"

namespace kestrune {

using namespace playscreens;

namespace {

// Runs the screen after a win: it shows the level and its stars, moves the running total along the
// reward bar, hands out a help item when the bar is full, and picks what is played next. Show
// fills the labels and starts the bar's tween, whose end starts the reward routine if the total
// has reached the threshold. From that moment in Show until the routine ends, handingOutReward_
// holds back Next, Menu and the back key. Progress lives in DataManager: its tutorial flags choose
// the form of the screen, and Next changes the chapter and level there before the game scene is
// loaded.
std::int32_t& Stock(DataManager& data, HelpItemType item) {
    switch (item) {
        case HelpItemType::Undo: return data.undoCount;
        case HelpItemType::Hint: return data.hintCount;
        // Shuffle shares the return after the switch with any value that has no case, so every
        // path has a counter to refer to.
        case HelpItemType::Shuffle: break;
    }
    return data.shuffleCount;
}

}  // namespace

void WinScreenController::Start() { ResetDailyBannerCount(); }

// An earlier count is stopped first, or two tweens would write to the same label. A score of zero
// or less is written directly, with no count.
void WinScreenController::CountScoreUp(std::int32_t score) {
    scoreCount_.Kill();
    shownScore_ = 0;
    SetLabel(txtScore, "0");
    engine::Text* label = txtScore.get();
    if (!label || score <= 0) return SetLabel(txtScore, std::to_string(score));
    // The label is the tween's target: the count dies with the screen.
    scoreCount_ = engine::Tween::To(
                      label, [this] { return shownScore_; },
                      [this, score](float v) {
                          shownScore_ = v;
                          // The fraction is cut off, so 123.7 shows as 123, and the value is
                          // capped at the score. A float holds every whole number only up to
                          // 16777216, so OnComplete writes the exact integer at the end.
                          SetLabel(txtScore, std::to_string(std::min(score, static_cast<std::int32_t>(v))));
                      },
                      static_cast<float>(score), kScoreCountSeconds)
                      .SetEase(engine::Ease::OutQuad)
                      .OnComplete([this, score] { SetLabel(txtScore, std::to_string(score)); });
}

// A screen that is still active but already hiding counts as closed, so the back key does nothing
// during the exit.
bool WinScreenController::IsOpen() const { return node()->activeSelf() && !isHiding(); }

void WinScreenController::ShowStars() {
    WinStars* shown = stars.get();
    if (!shown) return;
    const GameController* game = ScreenServices::PlayingGame();
    const RulesModel* rules = game ? game->rules() : nullptr;
    // Without a running game or its rules there is nothing to count against the player, and all
    // the stars are shown.
    shown->Show(rules ? WinStars::Earned(rules->helpsUsed(), rules->revivals()) : WinStars::kMaxStars);
}

void WinScreenController::Show(bool isWinNewLevel) {
    SetPlayShown(false);
    ShowStars();
    DataManager& data = DataManager::Instance();
    chapterLevel_ = false;
    // Winning the second tutorial map still lands here: showedTutorial2 is set by then, but
    // finishTutorialMap2 is set only when Next is pressed. That is also why showedTutorial2 alone
    // tells the label's " 2" from " 1".
    if (!data.showedTutorial2 || !data.finishTutorialMap2) {
        // A tutorial map: no level number, no reward bar, only Next.
        if (engine::Text* t = winText.get()) {
            // A term label would put its own term back when the screen opens.
            if (auto* term = t->GetComponent<LocalizedText>()) term->SetTerm("goodJob");
            else t->SetText(Translate("goodJob"));
        }
        if (engine::Button* b = menuButton.get()) b->node()->SetActive(false);
        ShowNode(rewardPanel, false);
        if (engine::Button* b = nextButton.get()) b->node()->SetActive(true);
        SetLabel(txtLevel, Translate("tutorial") + (data.showedTutorial2 ? " 2" : " 1"));
        SetLabel(txtChapter, Translate("tutorial"));
        SetDecor(decorTheme, nullptr);  // the tutorial maps belong to no chapter
    } else {
        chapterLevel_ = true;
        ShowPlayedLevel(txtLevel, txtChapter, decorTheme);
        if (engine::Button* b = menuButton.get()) b->node()->SetActive(true);
        if (engine::Button* b = nextButton.get()) b->node()->SetActive(true);
        ShowNode(rewardPanel, true);

        const GameInformation* catalogue = GameInformation::Instance();
        // The lower limit of 1 keeps the divisions below from dividing by zero.
        const std::int32_t threshold = std::max(catalogue ? catalogue->rewardScore : 10000, 1);
        engine::Slider* bar = scoreBar.get();
        // Taken before the new score is added, so the bar starts where the last win left it. With
        // a threshold of 10000, a total of 9200 and a score of 1100, it starts at 0.92; the new
        // total of 10300 gives 1.03, which is cut to 1 for the bar.
        barValue_ = static_cast<float>(data.currentTotalScore) / static_cast<float>(threshold);
        if (bar) bar->SetValueWithoutNotify(barValue_);
        // Replaying a level that was already won adds nothing to the total.
        if (isWinNewLevel) {
            const GameController* game = ScreenServices::PlayingGame();
            data.currentTotalScore += game ? game->score() : 0;
        }
        if (engine::Text* t = scoreProgressText.get()) {
            engine::Tween::Text(
                t, [t] { return t->text; }, [t](const std::string& s) { t->SetText(s); },
                fmt::format("{}/{}", data.currentTotalScore, threshold), kBarSeconds, true);
        }
        float end = static_cast<float>(data.currentTotalScore) / static_cast<float>(threshold);
        const bool full = end >= 1;
        // The lock is set here and not left to the routine, which starts only when the bar has
        // finished moving. Otherwise Next or Menu could leave the screen in between and the reward
        // would be lost.
        if (full) {
            SetButtonsInteractable(false);
            handingOutReward_ = true;
            end = 1;
        }
        if (bar) {
            engine::Tween::To(
                bar, [this] { return barValue_; },
                [this, bar](float v) {
                    barValue_ = v;
                    bar->SetValueWithoutNotify(v);
                },
                end, kBarSeconds)
                .OnComplete([this] {
                    const GameInformation* c = GameInformation::Instance();
                    if (DataManager::Instance().currentTotalScore >= (c ? c->rewardScore : 10000))
                        StartRoutine(GenerateFullScoreRewardAndShowAnimation());
                });
        } else if (full) {
            // With no bar there is no tween whose end could start the routine, so it starts at
            // once.
            StartRoutine(GenerateFullScoreRewardAndShowAnimation());
        }
    }
    if (const GameController* game = ScreenServices::PlayingGame()) CountScoreUp(game->score());
    ShowNode(crossPromotion, false);
    // The advertisement step is handed over as a callback, so it does not run in the middle of
    // this set-up.
    PopupBaseController::Show({this, &WinScreenController::AdvertisementStep});
    // Reduced motion: no burst.
    if (!confettiTemplate.empty() && !ComfortSettings::ReducedMotion())
        if (engine::Node* n = engine().Instantiate(confettiTemplate, confettiParent ? confettiParent.get() : node()))
            n->SetPosition({0, 0});
}

void WinScreenController::AdvertisementStep() {
    ScreenServices& services = ScreenServices::Get();
    // The rating prompt gets its chance first, and an interstitial is considered only if the
    // prompt did not open, so the two do not cover each other.
    services.CheckIfPromptRateDialogue();
    if (!services.IsRatePromptOpen() && InterstitialAllowed(true)) services.ShowInterstitial();
}

engine::Routine WinScreenController::GenerateFullScoreRewardAndShowAnimation() {
    // Show has usually set the lock already. It is set again because this routine is public and
    // can be started without Show.
    handingOutReward_ = true;
    SetButtonsInteractable(false);
    const int quantity = engine::Random::Range(1, 3);
    const auto item = static_cast<HelpItemType>(engine::Random::Range(0, 3));
    DataManager& data = DataManager::Instance();
    // The items are credited before the wait, so they are in the stock while the box effect is
    // still playing.
    Stock(data, item) += quantity;
    data.CheckPowerUpItemLimit999();
    ShowNode(bag, false);
    ShowNode(rewardBoxOpenEffect, true);
    co_await engine::WaitSeconds(rewardBoxOpenEffectSeconds);
    ShowNode(rewardBoxOpenEffect, false);
    const engine::Action hideBag{this, &WinScreenController::HideBag};
    // The last callback adds the same quantity once more whenever it is called. It captures item
    // and quantity by value and fetches the data again, so it does not depend on this routine's
    // locals, which are gone once the routine ends.
    ScreenServices::Get().ShowReward(
        quantity, item, [hideBag] { hideBag(); },
        [item, quantity] {
            DataManager& d = DataManager::Instance();
            Stock(d, item) += quantity;
            d.CheckPowerUpItemLimit999();
        });
    // The part above the threshold is dropped.
    data.currentTotalScore = 0;
    DataManager::MarkDirty();
    // ShowReward is not awaited, so the lock is lifted as soon as that call returns, not when the
    // player has finished with the reward.
    handingOutReward_ = false;
    SetButtonsInteractable(true);
}

void WinScreenController::HideBag() { ShowNode(bag, false); }

void WinScreenController::SetButtonsInteractable(bool on) {
    if (engine::Button* b = nextButton.get()) b->SetInteractable(on);
    if (engine::Button* b = menuButton.get()) b->SetInteractable(on);
}

void WinScreenController::OnCloseClicked() {
    // The back key: Menu where the screen offers it, else nothing.
    if (!chapterLevel_ || handingOutReward_ || !IsOpen()) return;
    MenuButtonOnClick();
}

void WinScreenController::NextOnClick() {
    if (handingOutReward_) return;
    DataManager& data = DataManager::Instance();
    if (!data.showedTutorial1) {
        data.levelPlaying = 1;
    } else if (!data.showedTutorial2) {
        data.levelPlaying += 1;
    } else if (!data.finishTutorialMap2) {
        // From here on Show takes the chapter form of the screen, and play goes on at level 0.
        data.finishTutorialMap2 = true;
        data.levelPlaying = 0;
    } else {
        const GameInformation* catalogue = GameInformation::Instance();
        const auto chapters = catalogue ? static_cast<std::int32_t>(catalogue->chapterInfos.size()) : 0;
        const ChapterInfo* chapter = PlayingChapter();
        const auto levels = chapter ? static_cast<std::int32_t>(chapter->levelInfos.size()) : 0;
        data.levelPlaying += 1;
        // Levels count from 0. In a chapter of 20, winning level 19 gives 20, which is past the
        // end: the next chapter starts at 0, a last endless chapter returns to 0, and an ordinary
        // last chapter goes back to 19. A chapter that cannot be found has 0 levels, so it always
        // takes this path, and the limit of 0 keeps the level from becoming -1.
        if (data.levelPlaying >= levels) {
            if (data.chapterPlaying + 1 < chapters) {
                data.chapterPlaying += 1;
                data.levelPlaying = 0;
            } else if (chapter && chapter->isInfinite) {
                // The endless chapter at the end deals a random level each time: count again.
                data.levelPlaying = 0;
            } else {
                // Past the last level of the last chapter there is nothing further: play it again.
                data.levelPlaying = std::max(levels - 1, 0);
            }
        }
    }
    Load("Gameplay");
}

void WinScreenController::MenuButtonOnClick() {
    if (handingOutReward_) return;
    Load("Menu");
}

void WinScreenController::PlayNowOnClick() { PlayPromotedGame(); }
void WinScreenController::CrossPromotionPictureOnClick() { OpenPromotedGameStore(); }
void WinScreenController::CrossPromotionCloseOnClick() { ShowNode(crossPromotion, false); }

// A loadScene callback, when set, takes the place of the engine's own scene loading for both Next
// and Menu.
void WinScreenController::Load(const std::string& scene) {
    if (loadScene) loadScene(scene);
    else engine().LoadScene(scene);
}

}  // namespace kestrune
