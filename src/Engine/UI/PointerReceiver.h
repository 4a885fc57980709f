// What a UI component implements to hear pointer presses on its element: the event system calls these on the
// components of the element that was pressed (or of the nearest element above it that has a receiver).
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

namespace Engine
{
class SceneObject;
}

namespace Engine::UI
{

// One pointer's press, as the receivers hear it.
struct PointerEventData
{
    int pointerId = 0;
    // Where the pointer is now and where it went down, in screen pixels (origin bottom-left, y up).
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    // The object that received the press, and the topmost raycast target under the pointer now (none over
    // nothing).
    Ref<SceneObject> pressObject;
    Ref<SceneObject> hitObject;
};

class PointerReceiver
{
public:
    virtual ~PointerReceiver() = default;

    // The pointer went down on the element.
    virtual void OnPointerDown(const PointerEventData& /*data*/) {}
    // The pointer that went down on the element went up, wherever it is now.
    virtual void OnPointerUp(const PointerEventData& /*data*/) {}
    // It went up over the same element it went down on (after OnPointerUp).
    virtual void OnPointerClick(const PointerEventData& /*data*/) {}
    // Whether a press on the element makes it the event system's selected object (a button that cannot be used
    // declines; the press then selects nothing).
    virtual bool TakesSelection() const { return true; }
};

} // namespace Engine::UI
