/*
 * Each function sends one event of the bus with no arguments and does nothing else; what happens
 * next is up to the handlers subscribed to that event. The events are inline static members, so
 * the whole program shares one instance of each and no bus object has to be created before sending
 * or subscribing.
 */
#include "Game/Flow/GameplayEvents.h"

void GameplayEvents::SendDummyEvent()
{
    DummyEvent.Send();
}

void GameplayEvents::SendShowContinueEvent()
{
    ShowContinue.Send();
}

void GameplayEvents::SendBallIsReadyEvent()
{
    BallIsReady.Send();
}

void GameplayEvents::SendToppingsAreReadyEvent()
{
    ToppingsAreReady.Send();
}

void GameplayEvents::SendFinishedToppingsEvent()
{
    FinishedToppings.Send();
}

void GameplayEvents::SendResetScoopEvent()
{
    ResetScoop.Send();
}

void GameplayEvents::SendStartScoopingEvent()
{
    StartScooping.Send();
}

void GameplayEvents::SendStartToppingsEvent()
{
    StartToppings.Send();
}

void GameplayEvents::SendNewLevelEvent()
{
    NewLevel.Send();
}

void GameplayEvents::SendShowTapToStartEvent()
{
    ShowTapToStart.Send();
}

void GameplayEvents::SendPlaceScoopEvent()
{
    PlaceScoop.Send();
}

void GameplayEvents::SendShowComparisonPopupEvent()
{
    ShowComparisonPopup.Send();
}

void GameplayEvents::SendLevelCompleteEvent()
{
    LevelComplete.Send();
}

void GameplayEvents::SendStageCompleteEvent()
{
    StageComplete.Send();
}

void GameplayEvents::SendGameOverEvent()
{
    GameOver.Send();
}

void GameplayEvents::SendRestartGameEvent()
{
    // The event is named RestartedGame, unlike its sender, so handlers subscribe under that name.
    RestartedGame.Send();
}

void GameplayEvents::SendGameStartedEvent()
{
    GameStarted.Send();
}
