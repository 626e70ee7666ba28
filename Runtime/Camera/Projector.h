#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/RenderHooks.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/BitField.h"

namespace Vorna {

class Material;

/// Draws all that lies in its frustum, which opens along its z axis, once more with its material. The material gets
/// three matrices from object space: "_Projector" gives the coordinates on the slide, and the x of "_ProjectorDistance"
/// and of "_ProjectorClip" runs from 0, at the projector and at the near plane, to 1 at the far plane.
class Projector final : public Behaviour, RenderQueueHook {
    VORNA_CLASS(Projector, Behaviour)

public:
    ~Projector() override;
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    /// Leaves the material alone.
    void Reset() override { m_Settings = {}; }

    float GetNearClipPlane() const { return m_Settings.nearClip; }
    void SetNearClipPlane(float distance) { EditSettings().nearClip = distance; }
    float GetFarClipPlane() const { return m_Settings.farClip; }
    void SetFarClipPlane(float distance) { EditSettings().farClip = distance; }
    /// Vertical, in degrees.
    float GetFieldOfView() const { return m_Settings.fieldOfView; }
    void SetFieldOfView(float degrees) { EditSettings().fieldOfView = degrees; }
    float GetAspectRatio() const { return m_Settings.aspect; }
    void SetAspectRatio(float aspect) { EditSettings().aspect = aspect; }
    bool IsOrthographic() const { return m_Settings.orthographic; }
    void SetOrthographic(bool orthographic) { EditSettings().orthographic = orthographic; }
    /// Half the height.
    float GetOrthographicSize() const { return m_Settings.orthographicSize; }
    void SetOrthographicSize(float size) { EditSettings().orthographicSize = size; }
    uint32_t GetIgnoreLayers() const { return m_Settings.ignoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t mask) { EditSettings().ignoreLayers.m_Bits = mask; }
    Material* GetMaterial() const;
    /// The projector draws at the queue of the material that it had when it was switched on.
    void SetMaterial(PPtr<Material> material) { m_Material = material; }

    Matrix4x4f GetProjectionMatrix() const;

private:
    struct Settings {
        float nearClip = 0.1f;
        float farClip = 100;
        float fieldOfView = 60;
        float aspect = 1;
        bool orthographic = false;
        float orthographicSize = 10;
        BitField ignoreLayers;
    };

    Settings& EditSettings()
    {
        SetDirty();
        return m_Settings;
    }

    template <class Visitor> void TransferLens(Visitor& transfer);
    template <class Visitor> void TransferOldLens(Visitor& transfer);
    void AddToManager() override;
    void RemoveFromManager() override;
    void RenderBefore(int32_t queue, const ShaderReplacement& replacement) override;

    Settings m_Settings;
    PPtr<Material> m_Material;
};

} // namespace Vorna
