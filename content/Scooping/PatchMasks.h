// The 11 patch masks of the ball painter: soft organic blobs of varied sizes (60 to 180 pixels wide) whose alpha is
// above 0.5 inside, so that new colours come onto the ball in patches. They are drawn procedurally; the PNGs under
// assets/scooping/ are written by tools/PatchMasks from the same drawing, and a missing or broken file is drawn
// again at load.
#pragma once

#include "Engine/Render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace Content::Scooping
{

inline constexpr int PATCH_MASK_COUNT = 11;

// "PatchMask00.png" .. "PatchMask10.png".
std::string PatchMaskFileName(int index);
// Mask `index` (0..10), the same pixels on every run.
std::shared_ptr<Engine::Texture> MakePatchMask(int index);
// The masks from `folder` (assets/scooping), each one drawn afresh (with one log line) where its file is missing,
// unreadable or has nothing inside.
std::vector<std::shared_ptr<Engine::Texture>> LoadPatchMasks(const std::string& folder);

} // namespace Content::Scooping
