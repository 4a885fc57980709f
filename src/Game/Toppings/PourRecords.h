// The pour records of one cone: for each topping, how many seconds it really flowed onto the cone; the toppings
// penalty reads them. A component of the cone template, new with every cone and gone with it.
//
// Until the toppings controller with its bottle rig exists, this component is the whole of the cone's toppings
// side: starting a sauce or sprinkles counts at once (there is no bottle to swing in), a one-shot counts as fully
// applied. The toppings controller plugs in by deriving from this class (and from ToppingTypes): it keeps these
// records and fields, overrides the four operations to swing bottles, run emitters and scatter pieces, and sets
// m_pouring only while something really flows. The cone template then adds the controller in place of this
// component, and Cone keeps reaching it through the same reference.
#pragma once

#include "Engine/Scene/Component.h"
#include "Game/Toppings/Topping.h"

#include <map>

class PourRecords : public Engine::Component
{
public:
    // The largest float: what a placed one-shot topping reports.
    static constexpr float ONE_SHOT_RECORD = 3.4028235e38f;

    // Starts pouring a sauce or shaking sprinkles (not used for ONE_SHOT).
    virtual void StartPouringTopping(const ToppingRef& topping);
    // The release: stops the topping started last.
    virtual void StopPouringTopping(const ToppingRef& topping);
    // Places one piece on the top ball; the record becomes ONE_SHOT_RECORD and stays so.
    virtual void AddOneShotTopping(const ToppingRef& topping);
    // The topping's record in seconds, 0 if it never flowed.
    float HowLongWasToppingPouredFor(const ToppingRef& topping) const;
    // Adds seconds of flow to the topping's record (made with 0 first): what each frame of pouring does.
    void AddToRecord(const ToppingRef& topping, float seconds);

    bool IsPouring() const { return m_pouring; }

    // While pouring, the frame's time is added to the record of the current topping.
    void OnFrame() override;

protected:
    // The topping started last.
    ToppingRef m_currentTopping;
    // Keyed by the topping's identity, not its contents.
    std::map<ToppingRef, float> m_toppingTimers;
    bool m_pouring = false;
};
