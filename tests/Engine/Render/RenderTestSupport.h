// Helpers of the render tests: an offscreen OpenGL context (SDL's offscreen driver, no display), looking at
// pictures by regions and colours, and running the scoops program.
#pragma once

#include "Support/RunProgram.h"

#include "Engine/Platform/Window.h"
#include "Engine/Render/GlRenderer.h"
#include "Engine/Render/Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace RenderTests
{

// An offscreen GL context with the renderer on it, for the tests that draw.
struct OffscreenGl
{
    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::GlRenderer> renderer;

    explicit OffscreenGl(Engine::Vector2Int size = {540, 960}, int samples = 1);
    ~OffscreenGl();
    bool IsOpen() const { return renderer != nullptr; }
};

// The average colour over a pixel rectangle of a picture.
Engine::Colour Average(const Engine::Texture& picture, const Engine::RectInt& area);
// Share (0..1) of the pixels in `area` within `tolerance` (per channel, 0..1) of `colour`.
float ShareNear(const Engine::Texture& picture, const Engine::RectInt& area, const Engine::Colour& colour,
                float tolerance);
bool Near(const Engine::Colour& a, const Engine::Colour& b, float tolerance);

using TestSupport::ProgramResult;
// Runs the scoops binary with `arguments` (a shell command line) and `environment` prefixed ("A=1 B=2").
ProgramResult RunScoops(const std::string& arguments, const std::string& environment = "");

// A fresh, empty folder for one test's files, removed when the test program ends (set SCOOPS_KEEP_TEST_FILES to
// keep it).
std::string TestFolder(const std::string& name);

} // namespace RenderTests
