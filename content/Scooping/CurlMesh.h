// The curl of ice cream that builds up in front of the scoop before it becomes a ball: a thin sheet rolled into a
// spiral about the mesh's y axis (the ball turns it about that axis). Its first UV channel indexes the strip — u
// runs along the sheet from the outer edge, where it leaves the surface (0), to the innermost tip (1), which shows
// the oldest ice cream; v runs across — and its second channel is a copy that the curl material cuts against
// "_UVCutOff" as the curl turns.
#pragma once

#include "Engine/Render/Mesh.h"

#include <memory>

namespace Content::Scooping
{

struct CurlSettings
{
    float outerRadius = 0.5f; // one ball size across, as the ball it turns into
    float innerRadius = 0.12f;
    float turns = 2.25f; // a cut-off of 0.2 after one and a half turns still leaves the outer turn
    float width = 0.9f;  // along y: a little narrower than the ball, so its sides tuck in
    int segmentsAlong = 120;
    int segmentsAcross = 6;
};

std::shared_ptr<Engine::Mesh> CurlMesh(const CurlSettings& settings = {});

} // namespace Content::Scooping
