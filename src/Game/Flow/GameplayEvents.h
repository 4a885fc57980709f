// The gameplay event bus: how the parts of one level tell each other that something happened (the ball is big
// enough, done was pressed, the toppings are finished...). No event carries data; a handler that needs the level's
// state asks the game manager or the level manager.
#pragma once

#include "Core/Events/MulticastEvent.h"

using BasicDelegate = VLCore::Delegate<>;

class GameplayEvents
{
public:
    using Event = VLCore::MulticastEvent<>;

    // In their order of declaration.
    static inline Event DummyEvent;
    static inline Event ShowContinue;
    static inline Event BallIsReady;
    static inline Event ToppingsAreReady;
    static inline Event FinishedToppings;
    static inline Event ResetScoop;
    static inline Event StartScooping;
    static inline Event StartToppings;
    static inline Event NewLevel;
    static inline Event ShowTapToStart;
    static inline Event PlaceScoop;
    static inline Event ShowComparisonPopup;
    static inline Event LevelComplete;
    static inline Event StageComplete;
    static inline Event GameOver;
    static inline Event RestartedGame;
    static inline Event GameStarted;

    static void SendDummyEvent();
    static void SendShowContinueEvent();
    static void SendBallIsReadyEvent();
    static void SendToppingsAreReadyEvent();
    static void SendFinishedToppingsEvent();
    static void SendResetScoopEvent();
    static void SendStartScoopingEvent();
    static void SendStartToppingsEvent();
    static void SendNewLevelEvent();
    static void SendShowTapToStartEvent();
    static void SendPlaceScoopEvent();
    static void SendShowComparisonPopupEvent();
    static void SendLevelCompleteEvent();
    static void SendStageCompleteEvent();
    static void SendGameOverEvent();
    static void SendRestartGameEvent();
    static void SendGameStartedEvent();
};
