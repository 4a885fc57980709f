// The surfaces the toppings meet on the balls of a cone. Every ball put on the cone's active node gets a sphere
// collider round its mesh, so that sauce runs over it and sprinkles land on it: the ball's own template carries
// none (a collider would get in the way of the scoop's rays while the ball is made). And round each ball it keeps
// a sauce shell, a trigger as high as the sauce that has settled on the ball's top, which the rays of the pieces
// meet: sprinkles shaken onto sauce stay on the sauce instead of sinking out of sight to the ice cream beneath, and
// the cherry sits on it. The fluid is not given the shells (the sauce makes them; it does not run over them).
// A component of the cone template, beside the Cone.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace Engine
{
class SceneObject;
}

class BallColliders : public Engine::Component
{
public:
    // The tag of a sauce shell's object.
    static constexpr const char* SAUCE_SHELL_TAG = "SauceShell";
    // Sauce within this angle of a ball's top counts towards its shell (the sprinkles come down there).
    static constexpr float SHELL_CONE_DEGREES = 40.0f;

    // Gives new balls their colliders (in the frame after they arrive) and follows the sauce with the shells.
    void OnFrame() override;
    // Gives every ball on the cone its collider now (content and tests that place balls themselves).
    void AddMissingColliders();
    // Measures the sauce on every ball now and sets the shells to it.
    void UpdateSauceShells();

    // Balls made solid so far.
    int SolidBallCount() const { return m_solidBalls; }

private:
    int m_childrenSeen = -1;
    int m_solidBalls = 0;
    std::vector<Engine::Vector3> m_particles;
    std::vector<float> m_distances;
};
