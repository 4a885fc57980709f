// The framework's own events: pop-ups shown and closed (the input filter listens), the application's pause and quit
// in two priorities around the save point, the hardware back button, and a recorded play.
#pragma once

#include "Core/Events/MulticastEvent.h"

namespace VLCore
{

class PopUpBase;

class CoreEvents
{
public:
    static inline MulticastEvent<> SystemBackPressed;
    static inline MulticastEvent<PopUpBase*> PopupShown;
    static inline MulticastEvent<PopUpBase*> PopupClosed;
    static inline MulticastEvent<bool> HighPriorityPause;
    static inline MulticastEvent<bool> LowPriorityPause;
    static inline MulticastEvent<> HighPriorityQuit;
    static inline MulticastEvent<> LowPriorityQuit;
    static inline MulticastEvent<> newPlayRecorded;

    static void SendSystemBackPressedEvent() { SystemBackPressed.Send(); }
    static void SendPopupShownEvent(PopUpBase* popUp) { PopupShown.Send(popUp); }
    static void SendPopupClosedEvent(PopUpBase* popUp) { PopupClosed.Send(popUp); }
    static void SendHighPriorityPauseEvent(bool paused) { HighPriorityPause.Send(paused); }
    static void SendLowPriorityPauseEvent(bool paused) { LowPriorityPause.Send(paused); }
    static void SendHighPriorityQuitEvent() { HighPriorityQuit.Send(); }
    static void SendLowPriorityQuitEvent() { LowPriorityQuit.Send(); }
    static void SendNewPlayRecordedEvent() { newPlayRecorded.Send(); }
};

// Pop-up counts for whoever wants to follow them (nothing in the game does).
class UIEvents
{
public:
    static inline MulticastEvent<int> PopUpShown;
    static inline MulticastEvent<int> PopUpClosed;

    static void SendPopUpShownEvent(int totalActivePopUps) { PopUpShown.Send(totalActivePopUps); }
    static void SendPopUpClosedEvent(int totalActivePopUps) { PopUpClosed.Send(totalActivePopUps); }
};

} // namespace VLCore
