#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenElements/GUILayer.h"
#include "Runtime/Camera/ScreenElements/GUITexture.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Texture.h"

// GUIElement, GUILayer and GUITexture.

namespace Vorna {
namespace {

bool HitTestElement(const GUIElement& self, const Vector3f& screenPosition, const Camera* camera)
{
    return self.HitTest({screenPosition.x, screenPosition.y}, camera);
}

GUIElement* HitTestLayer(const GUILayer& self, const Vector3f& screenPosition)
{
    return self.HitTest({screenPosition.x, screenPosition.y});
}

void BindGUIElements(ScriptApi& api)
{
    api.Class("class GUIElement : Behaviour")
        .Members({
            Method<&HitTestElement>("HitTest(screenPosition, camera = null)"),
            Method<&GUIElement::GetScreenRect>("GetScreenRect(camera = null)"),
        });
    api.Class("sealed class GUILayer : Behaviour").Members({Method<&HitTestLayer>("HitTest(screenPosition)")});
    api.Class("sealed class GUITexture : GUIElement")
        .Members({
            Property<&GUITexture::GetTexture, &GUITexture::SetTexture>("texture"),
            Property<&GUITexture::GetColor, &GUITexture::SetColor>("color"),
            Property<&GUITexture::GetPixelInset, &GUITexture::SetPixelInset>("pixelInset"),
        });
}

const BindingGroup kGroup(BindGUIElements);

} // namespace
} // namespace Vorna
