/*
 * Draws the GUI elements that a camera's culling mask lets through, lowest depth first, and finds
 * the one under a screen position. Both start from the instance IDs in the set shared through
 * GUIElement, and FindElement turns each into a live element of a wanted layer. Drawing applies
 * the set's delayed changes first and then walks a sorted list from the frame arena. Hit testing
 * reads the set as it stands and needs no sorting, since it keeps the greatest depth seen so far.
 */
#include "Runtime/Camera/ScreenElements/GUILayer.h"

#include "Runtime/BaseClasses/DelayedSet.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenElements/GUIElement.h"
#include "Runtime/Utilities/BlockArena.h"

namespace Vorna {

VORNA_REGISTER_CLASS(GUILayer);

namespace {

// The member order matters: the defaulted comparison goes by depth and breaks ties by instance ID,
// so elements of equal depth do not swap places between frames.
struct SortedElement {
    float depth;
    int32_t instanceID;

    auto operator<=>(const SortedElement&) const = default;
};

/// Null when it is gone, or in none of those layers.
GUIElement* FindElement(int32_t instanceID, uint32_t layerMask)
{
    GUIElement* element = PPtr<GUIElement>(instanceID);
    const GameObject* gameObject = element ? element->GetGameObjectPtr() : nullptr;
    return gameObject && (gameObject->GetLayerMask() & layerMask) != 0 ? element : nullptr;
}

std::span<const SortedElement> SortBackToFront(std::span<const int32_t> instanceIDs, uint32_t layerMask)
{
    const std::span room = GetFrameArena().AllocateArray<SortedElement>(instanceIDs.size());
    size_t count = 0;
    for (const int32_t instanceID : instanceIDs) {
        if (const GUIElement* element = FindElement(instanceID, layerMask))
            room[count++] = {element->GetDepth(), instanceID};
    }
    std::ranges::sort(room.first(count));
    return room.first(count);
}

} // namespace

void GUILayer::RenderAfter(const ShaderReplacement& replacement)
{
    const Camera* camera = QueryComponent<Camera>();
    if (!camera)
        return;

    const uint32_t layerMask = camera->GetCullingMask();
    DelayedSet& elements = GUIElement::GetElementSet();
    elements.ApplyDelayedChanges();
    // The list holds IDs, not pointers, and each is looked up again just before its draw, so an
    // element that goes away or changes layer while earlier ones draw is skipped.
    for (const SortedElement& sorted : SortBackToFront(elements.GetElements(), layerMask)) {
        if (GUIElement* element = FindElement(sorted.instanceID, layerMask))
            element->RenderGUIElement(replacement);
    }
}

GUIElement* GUILayer::HitTest(Vector2f screenPosition) const
{
    const Camera* camera = QueryComponent<Camera>();
    if (!camera)
        return nullptr;
    const Vector3f inViewport = camera->ScreenToViewportPoint({screenPosition.x, screenPosition.y, camera->GetNear()});
    if (!Rectf{0, 0, 1, 1}.Contains(inViewport.x, inViewport.y))
        return nullptr;

    // The camera's own pixels, since those are what the elements are laid out in.
    const Rectf pixels = camera->GetPixelRect();
    // With a camera whose pixels start at x = 100, a position of 130 becomes 30.
    const Vector2f point{screenPosition.x - pixels.x, screenPosition.y - pixels.y};
    const uint32_t layerMask = camera->GetCullingMask() & ~(1u << kIgnoreRaycastLayer);

    GUIElement* foremost = nullptr;
    float greatestDepth = -std::numeric_limits<float>::infinity();
    for (const int32_t instanceID : GUIElement::GetElementSet().GetElements()) {
        GUIElement* element = FindElement(instanceID, layerMask);
        // The comparison is strict, so of equal depths the first in the set stays.
        if (element && element->HitTest(point, camera) && element->GetDepth() > greatestDepth) {
            foremost = element;
            greatestDepth = element->GetDepth();
        }
    }
    return foremost;
}

} // namespace Vorna
