/*
 * Prepares each customer look once, with its grip and clips, and makes a template that builds a
 * manager with one child object per look. MakeCharacterTemplate does the shared work up front; the
 * template's callback then runs BuildCustomer for each prepared entry. That adds the model first,
 * since the later components need its nodes, then the animation, the character and its helpers,
 * and finally lists the character with the manager.
 */
#include "content/Characters/Customers.h"

#include "content/Characters/ConeInHand.h"
#include "content/Characters/CustomerClips.h"
#include "content/Characters/CustomerIdler.h"
#include "content/Characters/CustomerLooks.h"
#include "content/Characters/CustomerModels.h"
#include "content/Characters/CustomerRig.h"

#include "Core/UI/UIAnimator.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterManager.h"

#include <string>
#include <vector>

namespace Content
{

using namespace Engine;
using namespace Customers;

namespace
{

// What every instance of the template shares: the looks, the grips and the clips are worked out once.
struct PreparedCustomer
{
    CustomerLook look;
    ConeGrip grip;
    // Shared pointers, so the controllers of all instances use the same clip objects and do not
    // copy them.
    std::vector<std::shared_ptr<AnimationClip>> clips;
};

// The components refer to one another by address, so each must be added before the one whose
// settings point to it.
void BuildCustomer(SceneObject& managerObject, CharacterManager& manager, const PreparedCustomer& prepared)
{
    Scene& scene = managerObject.GetScene();
    // Inactive until the manager picks it.
    SceneObject& customer = scene.CreateObject("Customer " + prepared.look.name, &managerObject.GetTransform(), false);
    // The root stays at the counter spot; walking moves the Mover node below it, as an offset from
    // here.
    customer.GetTransform().SetLocalPosition(prepared.look.rig.spot);
    const CustomerNodes nodes = BuildCustomerModel(customer, prepared.look, prepared.grip);
    // Until its walk-in starts, the customer waits off stage (the clips all start from there or from the counter).
    customer.GetTransform().Find(Paths::MOVER)->SetLocalPosition({-OFF_STAGE_X, 0.0f, 0.0f});

    auto& controller = customer.AddComponent<AnimationController>();
    std::vector<VLCore::UIAnimState> states;
    for (const auto& clip : prepared.clips)
    {
        // The controller's state and the animator's entry both take the clip's name, so a name
        // asked of one is also known to the other.
        controller.AddState({.name = clip->Name(), .clip = clip});
        states.push_back({.animationName = clip->Name()});
    }
    // Nothing plays until the game asks for a walk-in: the customer waits off stage in its rest pose.
    controller.SetDefaultState("");
    auto& animator = customer.AddComponent<VLCore::UIAnimator>(
        VLCore::UIAnimator::Settings{.animStates = std::move(states), .animator = &controller});
    // Both nodes are dereferenced here, so BuildCustomerModel must have filled them in;
    // CustomerNodes starts them as null.
    auto& character = customer.AddComponent<Character>(Character::Settings{
        .gender = prepared.look.gender,
        .coneContainer = &nodes.coneContainer->GetSceneObject(),
        .prototypeCone = &nodes.prototypeCone->GetSceneObject(),
    });
    customer.AddComponent<ConeInHand>(ConeInHand::Settings{
        .prototypeCone = &nodes.prototypeCone->GetSceneObject(),
        .restOffset = prepared.grip.prototypeOffset,
        .stackLift = prepared.grip.stackLift,
    });
    const Character& names = character;
    // An idle may follow a walk-in or another idle. The names come from the character's own lists,
    // so a change there reaches the idler without an edit here.
    std::vector<std::string> idleAfter(names.m_walkInAnims.begin(), names.m_walkInAnims.end());
    idleAfter.insert(idleAfter.end(), names.m_idleAnims.begin(), names.m_idleAnims.end());
    customer.AddComponent<CustomerIdler>(CustomerIdler::Settings{
        .animator = &animator,
        .idles = {names.m_idleAnims.begin(), names.m_idleAnims.end()},
        .idleAfter = std::move(idleAfter),
    });
    // The manager's list holds a plain pointer to a component on a child of its own object. The
    // order of the list follows CustomerLooks.
    manager.m_characters.push_back(&character);
}

} // namespace

std::shared_ptr<const Template> MakeCharacterTemplate()
{
    // The callback below captures this pointer by value, which keeps the prepared data alive for
    // as long as the template may still be instantiated.
    auto prepared = std::make_shared<std::vector<PreparedCustomer>>();
    for (const CustomerLook& look : CustomerLooks())
    {
        prepared->push_back({look, SolveConeGrip(look), CustomerClips(look)});
    }
    auto made = std::make_shared<Template>("CharacterManager",
                                           [prepared](SceneObject& root)
                                           {
                                               auto& manager = root.AddComponent<CharacterManager>();
                                               for (const PreparedCustomer& customer : *prepared)
                                               {
                                                   BuildCustomer(root, manager, customer);
                                               }
                                           });
    // The registered template and the returned one are the same object, so loading by path and
    // using the pointer lead to the same customers.
    Resources::Register(CHARACTER_TEMPLATE_PATH, made);
    return made;
}

} // namespace Content
