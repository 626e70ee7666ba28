#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/ShadeLang/Tags.h"
#include "Runtime/Shaders/VornaPropertySheet.h"

namespace Vorna {

class Material;
class Shader;

/// What the last `SetPass` of a material applied. A member is null once its object is gone.
struct MaterialPass {
    Material* material = nullptr;
    Shader* shader = nullptr;
    int32_t subShaderIndex = 0;
    int32_t passIndex = 0;
};

/// A shader, and values for its properties. The values exist twice: saved, as files hold them, and in the runtime sheet
/// that passes read, which is built when it is first needed. Main thread only.
class Material : public NamedObject {
    VORNA_CLASS(Material, NamedObject)

public:
    ~Material() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;

    /// Named after the shader, with its default values.
    static Material* CreateMaterial(Shader& shader, HideFlags hideFlags = HideFlags::None);
    /// With the source's name, shader and saved values.
    static Material* CreateMaterialCopy(const Material& source, HideFlags hideFlags = HideFlags::None);
    /// Creates a shader too, which outlives the material.
    static Material* CreateMaterialFromSource(std::string_view shaderText, HideFlags hideFlags = HideFlags::None);
    /// The renderer's own copy of the material, for it to keep; `shared` itself when it is that already. Null stands
    /// for the built-in diffuse material.
    static Material* GetInstantiatedMaterial(Material* shared, const Object* renderer, bool quiet = false);
    /// Has no shader, and so draws with the default one.
    static Material* GetSharedDefaultMaterial();

    /// Never null: the default shader stands in for a missing one.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderReference() const { return m_Shader; }
    void SetShader(Shader* shader);
    /// As a load does: stores the reference and nothing more.
    void SetShaderReference(PPtr<Shader> shader) { m_Shader = shader; }

    // A setter changes the saved value only where there is one, so a value for a property that the shader does not
    // declare lasts until the runtime sheet is rebuilt. A getter gives the neutral value for a name that is missing.

    bool HasProperty(FastPropertyName name) { return GetProperties().HasProperty(name); }
    float GetFloat(FastPropertyName name);
    void SetFloat(FastPropertyName name, float value);
    ColorRGBA GetColor(FastPropertyName name);
    void SetColor(FastPropertyName name, const ColorRGBA& color);
    void SetColorComponent(FastPropertyName name, int32_t index, float value);
    Matrix4x4f GetMatrix(FastPropertyName name);
    /// Matrices are never saved.
    void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix) { GetProperties().SetMatrix(name, matrix); }

    // These getters read the saved values.
    Texture* GetTexture(FastPropertyName name) const;
    Vector2f GetTextureScale(FastPropertyName name) const { return m_SavedProperties.GetTexEnv(name).placement.scale; }
    Vector2f GetTextureOffset(FastPropertyName name) const
    {
        return m_SavedProperties.GetTexEnv(name).placement.offset;
    }
    Vector2f GetTexturePivot(FastPropertyName name) const { return m_SavedProperties.GetTexEnv(name).placement.pivot; }
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureScale(FastPropertyName name, Vector2f scale);
    void SetTextureOffset(FastPropertyName name, Vector2f offset);
    /// 0 and 1 are the scale, 2 and 3 the offset.
    void SetTextureScaleOffsetComponent(FastPropertyName name, int32_t index, float value);
    void SetTextureRotation(FastPropertyName name, float degrees);

    const VornaPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    /// For whoever builds game data: the runtime sheet does not follow.
    VornaPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    /// The runtime sheet.
    ShadeLang::PropertySheet& GetProperties()
    {
        if (!m_Properties) [[unlikely]]
            BuildProperties();
        return *m_Properties;
    }
    /// Makes the runtime sheet anew: the shader's defaults, the saved values, then the shader's static values.
    void BuildProperties();
    /// The runtime sheet becomes a copy of the source's. The saved values stay.
    void CopyPropertiesFrom(Material& source);
    void ClearRuntimeSheet();

    int32_t GetRenderQueue()
    {
        GetProperties();
        return m_RenderQueue;
    }
    /// From now on the queue no longer follows the shader's.
    void SetCustomRenderQueue(int32_t queue);

    /// Of the shader's first subshader, whichever is active.
    int32_t GetPassCount() const;
    /// `defaultValue` also when the material has no shader.
    std::string GetTag(std::string_view tag, bool firstSubShaderOnly, std::string_view defaultValue) const;
    bool UsesGrabPass() const;

    /// Sets the device up for a pass of the shader's first subshader. False when nothing is to be drawn with it, or
    /// there is no such pass.
    bool SetPass(int32_t passIndex);
    /// The same for any pass of any shader, with this material's values.
    bool SetPassWithShader(int32_t passIndex, Shader& shader, int32_t subShaderIndex);
    static MaterialPass GetCurrentMaterialAndPass();

    /// Whether renderers should call the next two: the shader had a script pass when the material was loaded.
    bool WantsVisibilityNotifications() const { return m_WantsVisibilityNotifications; }
    void OnBecameVisible();
    void OnBecameInvisible();

private:
    friend class Shader;

    bool SetPassAfterPassEnd(int32_t passIndex, Shader& shader, int32_t subShaderIndex);

    static Material* CreateWithValues(std::string_view name, PPtr<Shader> shader, const VornaPropertySheet& values,
                                      HideFlags hideFlags);
    void FollowRenderQueueOf(Shader& shader);
    void ReplaceRuntimeSheet(std::unique_ptr<ShadeLang::PropertySheet> sheet);

    PPtr<Shader> m_Shader;
    int32_t m_RenderQueue = ShadeLang::kGeometryQueue;
    std::unique_ptr<ShadeLang::PropertySheet> m_Properties;
    bool m_HasCustomRenderQueue = false;
    bool m_WantsVisibilityNotifications = false;
    int32_t m_InstanceOwner = 0; ///< The renderer whose own copy this is.
    VornaPropertySheet m_SavedProperties;
    ListNode<Material> m_UserNode{this};
};

/// A material of the built-in resources, such as "Default-Diffuse.mat"; null when there is none.
Material* GetBuiltinMaterial(std::string_view name);

/// Whether some material of the scene has a grab pass, for which cameras must draw into a texture.
bool IsGrabPassUsed();
void SetGrabPassUsed(bool used);

} // namespace Vorna
