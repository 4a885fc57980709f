// The sandbox: small scenes, one per engine feature, each registered in one line (SampleList.cpp) and run with
// `scoops --sample NAME` (`scoops --sample list` names them). A sample builds into an empty scene and is then run
// by the same frame loop as the game, in a window or headless. Samples use the engine only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Scene;
}

namespace Samples
{

using BuildFunction = std::function<void(Engine::Scene& scene)>;

struct Sample
{
    std::string name;
    std::string description;
    BuildFunction build;
};

void RegisterSample(std::string name, std::string description, BuildFunction build);
// Every sample, in the order registered.
const std::vector<Sample>& All();
// The sample of that name, or none.
const Sample* Find(std::string_view name);

// The build functions, one per sample file.
void BuildSphereSample(Engine::Scene& scene);
void BuildPrimitivesSample(Engine::Scene& scene);
void BuildCanvasSample(Engine::Scene& scene);
void BuildRenderTargetSample(Engine::Scene& scene);
void BuildSpritesSample(Engine::Scene& scene);
void BuildPourOnASphereSample(Engine::Scene& scene);
void BuildUISample(Engine::Scene& scene);
void BuildScoopingSample(Engine::Scene& scene);
void BuildCustomersSample(Engine::Scene& scene);
void BuildScreensSample(Engine::Scene& scene);
void BuildToppingsSample(Engine::Scene& scene);

} // namespace Samples
