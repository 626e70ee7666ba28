/*
 * Keeps a shared set of the elements that are switched on, by instance ID, and derives their depth
 * from the transform.
 */
#include "Runtime/Camera/ScreenElements/GUIElement.h"

#include "Runtime/BaseClasses/DelayedSet.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"

namespace Vorna {

VORNA_REGISTER_CLASS(GUIElement);

GUIElement::~GUIElement()
{
    // An element destroyed while it is switched on would otherwise leave its ID behind in the set.
    if (IsAddedToManager())
        RemoveFromManager();
}

float GUIElement::GetDepth() const
{
    const Transform* transform = QueryComponent<Transform>();
    const float depth = transform ? transform->GetLocalPosition().z : 0;
    return std::isnan(depth) ? 0 : depth;
}

DelayedSet& GUIElement::GetElementSet()
{
    static DelayedSet elements;
    return elements;
}

void GUIElement::AddToManager()
{
    GetElementSet().Add(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    GetElementSet().Remove(GetInstanceID());
}

} // namespace Vorna
