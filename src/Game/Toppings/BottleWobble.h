// Makes a bottle look worked while its topping flows: a squeeze bottle is squeezed in a slow pulse, the shaker is
// shaken along its length with a little rock. It eases in when the flow starts and out when it stops, on the
// bottle's own model (the rig's clips move the node above it), and changes nothing that the toppings read.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"
#include "Game/Toppings/ToppingTypes.h"

class ToppingsController;

class BottleWobble : public Engine::Component
{
public:
    // Editor data.
    struct Settings
    {
        Engine::Ref<ToppingsController> controller;
        // The topping whose flow works this bottle.
        ToppingTypes::ToppingType type = ToppingTypes::ToppingType::CARAMEL;
        // How much narrower the squeezed body gets (a share of its width), and how far the shake moves it along
        // its length (units) and rocks it (degrees); cycles per second.
        float squeeze = 0.0f;
        float shake = 0.0f;
        float rock = 0.0f;
        float frequency = 2.0f;
    };

    explicit BottleWobble(const Settings& settings);

    void OnEnable() override;
    void OnFrame() override;

    // 0 at rest, 1 while the flow is in full swing.
    float Strength() const { return m_strength; }

private:
    Settings m_settings;
    float m_strength = 0.0f;
    float m_phase = 0.0f;
};
