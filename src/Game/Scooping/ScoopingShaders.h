// The shaders the scooping needs beyond the built-in set: the tub's surface, which shows the untouched top
// ("_MainTex2") and, blended in by how far each vertex was pressed down, what lies beneath ("_MainTex"); the curl,
// which cuts itself off where its second UV channel runs past "_UVCutOff"; and the ball, whose painted texture is
// drawn softened so that the tub's texels do not show as blocks. All are lit softly from their normals, so a
// channel in the surface reads as a cut into ice cream.
#pragma once

class ScoopingShaders
{
public:
    static constexpr const char* SURFACE = "Scoops/IceCreamSurface";
    static constexpr const char* CURL = "Scoops/IceCreamCurl";
    static constexpr const char* BALL = "Scoops/IceCreamBall";

    // Registers them (again, when called again: materials already made keep theirs).
    static void Register();
};
