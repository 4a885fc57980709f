// Every sample, one line each.
#include "samples/Sample.h"

namespace Samples
{

namespace
{

// The list lives inside the function, so it is built on the first call and a registration made
// during static start-up still finds it ready. Each call returns the same vector.
std::vector<Sample>& Registry()
{
    static std::vector<Sample> samples;
    return samples;
}

// Order here is the order in which All() lists them. It must not call All() itself, as it runs
// while All()'s static is being set up.
void RegisterAll()
{
    RegisterSample("sphere", "A lit, textured sphere on a plane with a moving camera", BuildSphereSample);
    RegisterSample("primitives", "Every mesh primitive in a row, turning under a soft light", BuildPrimitivesSample);
    RegisterSample("canvas", "2D batches over the 3D view: textures, scissors and rounded masks", BuildCanvasSample);
    RegisterSample("render-target", "A camera drawing into a render target shown on a picture frame",
                   BuildRenderTargetSample);
    RegisterSample("sprites", "Textured, tinted sprites sorted back to front among lit shapes", BuildSpritesSample);
    RegisterSample("ui", "The UI canvas over a scoop: both fonts, a radial timer, a button and its pop-up",
                   BuildUISample);
    RegisterSample("pour-on-a-sphere", "Pour on a sphere: caramel over a scoop, drawn as one glossy sauce",
                   BuildPourOnASphereSample);
    RegisterSample("customers", "The customers in turn: walking in, taking the cone, reacting and walking off",
                   BuildCustomersSample);
    RegisterSample("scooping", "Scooping in the parlour: a channel, the curl, a painted ball dropped on the cone",
                   BuildScoopingSample);
    RegisterSample("screens", "The game's screens in turn over the parlour, each with stand-in game state",
                   BuildScreensSample);
    RegisterSample("toppings", "Toppings on a cone: a sauce poured, sprinkles shaken over it, the cherry on top",
                   BuildToppingsSample);
}

} // namespace

void RegisterSample(std::string name, std::string description, BuildFunction build)
{
    // Names are not checked for duplicates; Find() returns the earliest match. Growing the vector
    // can move its elements, so a pointer from Find() may dangle after a later registration.
    Registry().push_back({std::move(name), std::move(description), std::move(build)});
}

const std::vector<Sample>& All()
{
    // The comma expression gives the void call a value, so the static's one-time initialisation
    // registers the list exactly once, however often All() is called.
    static const bool registered = (RegisterAll(), true);
    (void)registered;
    return Registry();
}

// Exact, case-sensitive match; null when no sample has the name.
const Sample* Find(std::string_view name)
{
    for (const Sample& sample : All())
    {
        if (sample.name == name)
        {
            return &sample;
        }
    }
    return nullptr;
}

} // namespace Samples
