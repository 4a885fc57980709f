// The screen that replaces the game screen once the cone has been handed over: it pops in the stars the customer
// gave at once and, when the customer has walked off (ShowComparisonPopup), ends the level: the progress is
// stored, the start screen comes back for the next level and a new customer walks in.
//
// The results pop-up (the player's cone beside the stars) is part of the template but not of the flow: it stays
// hidden, and PopupIntroFinished is the hook a template can bind to the end of its intro.
#pragma once

#include "Engine/Scene/Object.h"
#include "UserInterface/Screens/Screen.h"

#include <array>
#include <string>

namespace Engine
{
class SceneObject;
namespace UI
{
class RawImage;
}
} // namespace Engine

namespace VLCore
{
class UIAnimator;
}

class LevelCompleteScreen : public VLUserInterface::Screen
{
public:
    static constexpr const char* ANIM_YOUEARNEDPOPUPINTRO = "YouEarnedPopUpIntro";
    static constexpr const char* ANIM_YOUEARNEDPOPUP_1STAR = "YouEarnedPopUp-1Star";
    static constexpr const char* ANIM_YOUEARNEDPOPUP_2STAR = "YouEarnedPopUp-2Star";
    static constexpr const char* ANIM_YOUEARNEDPOPUP_3STAR = "YouEarnedPopUp-3Star";
    // "Star" for one star, "Stars" for two and three.
    static constexpr const char* ANIM_LEVELCOMPLETE_1STAR = "LevelComplete-1Star";
    static constexpr const char* ANIM_LEVELCOMPLETE_2STARS = "LevelComplete-2Stars";
    static constexpr const char* ANIM_LEVELCOMPLETE_3STARS = "LevelComplete-3Stars";
    // The results pop-up is not part of the flow.
    static constexpr bool SHOW_RESULTS_POPUP = false;

    static constexpr const char* POPUP_INTRO_FINISHED_METHOD = "PopupIntroFinished";
    static constexpr const char* RESET_GAME_METHOD = "ResetGame";

    // Editor data.
    struct Settings
    {
        Engine::Ref<Engine::SceneObject> comparisonPopup;
        // The screen's animator with the three star states, and the results pop-up's with its four.
        Engine::Ref<VLCore::UIAnimator> animator;
        Engine::Ref<VLCore::UIAnimator> popUpAnimator;
        Engine::Ref<Engine::UI::RawImage> playerImage;
    };

    LevelCompleteScreen() : LevelCompleteScreen(Settings{}) {}
    explicit LevelCompleteScreen(Settings settings);

    // The creation step subscribes to ShowComparisonPopup and plays the star state for the stars scored; the
    // destruction step unsubscribes.
    void OnCreate() override;
    void OnDestroy() override;

    void GameplayEvents_ShowComparisonPopup();
    // The end of the level: the level manager advances, the start screen replaces this one, the camera pulls back
    // and the next level starts.
    void PopupStarsAnimFinished();
    void PopupIntroFinished();
    void ResetGame();

    // Indexed by stars - 1.
    const std::array<std::string, 3> m_popupStarAnims{ANIM_YOUEARNEDPOPUP_1STAR, ANIM_YOUEARNEDPOPUP_2STAR,
                                                      ANIM_YOUEARNEDPOPUP_3STAR};
    const std::array<std::string, 3> m_starAnims{ANIM_LEVELCOMPLETE_1STAR, ANIM_LEVELCOMPLETE_2STARS,
                                                 ANIM_LEVELCOMPLETE_3STARS};

    Engine::SceneObject* ComparisonPopup() const { return m_comparisonPopup.Get(); }
    VLCore::UIAnimator* Animator() const { return m_animator.Get(); }
    VLCore::UIAnimator* PopUpAnimator() const { return m_popUpAnimator.Get(); }
    Engine::UI::RawImage* PlayerImage() const { return m_playerImage.Get(); }

private:
    Engine::Ref<Engine::SceneObject> m_comparisonPopup;
    Engine::Ref<VLCore::UIAnimator> m_animator;
    Engine::Ref<VLCore::UIAnimator> m_popUpAnimator;
    Engine::Ref<Engine::UI::RawImage> m_playerImage;
};
