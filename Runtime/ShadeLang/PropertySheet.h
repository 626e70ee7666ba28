#pragma once

#include "Runtime/ShadeLang/PropertyTable.h"
#include "Runtime/ShadeLang/TexEnv.h"

#include <cstring>
#include <memory>

namespace Vorna::ShadeLang {

struct TexturePlacement {
    Vector2f scale{1.0f, 1.0f};
    Vector2f offset;
    Vector2f pivot;
    float rotation = 0.0f; ///< In degrees, about the pivot.
};

enum class Overwrite : bool { No, Yes };

/// The values that shaders read by name: of a shader, of a material, or global. Colours are vectors. Setting a name
/// that the sheet has allocates nothing. Main thread only.
///
/// A pointer to a number, vector or matrix holds until a name is added; one to an environment until it is replaced.
class PropertySheet {
public:
    struct TextureEntry {
        std::unique_ptr<TexEnv> env;
        FastPropertyName texelSizeName; ///< Made when it is first needed.
    };

    PropertySheet() = default;
    /// Copies the environments too.
    PropertySheet(const PropertySheet& other) { AddProperties(other, Overwrite::Yes); }
    PropertySheet& operator=(const PropertySheet&) = delete;
    virtual ~PropertySheet() = default;

    void SetFloat(FastPropertyName name, float value) { Store(m_Floats, name, value); }
    /// These two tell whether the name is new.
    bool SetVector(FastPropertyName name, const Vector4f& value) { return Store(m_Vectors, name, value); }
    bool SetMatrix(FastPropertyName name, const Matrix4x4f& value) { return m_Matrices.Set(name, value); }
    /// A missing vector starts as zeros.
    void SetVectorComponent(FastPropertyName name, int32_t index, float value)
    {
        m_Vectors[name][index] = value;
        NoteValueChange();
    }

    /// Changes whenever a float or a vector of the sheet may have changed, other than a built-in vector of a
    /// BuiltinPropertySheet. No two sheets ever have the same stamp, so an unchanged stamp means unchanged values.
    uint64_t GetValueStamp() const { return m_ValueStamp; }

    /// A fresh environment when the name is missing. Scale, offset and rotation are set through it.
    TexEnv& GetTexEnvEntry(FastPropertyName name) { return *GetTextureEntry(name).env; }
    /// Replaces the property by one without a texture.
    void DeclareTexture(FastPropertyName name, const TexEnvDesc& desc);
    /// Null clears it. A rectangle texture also sets the vector "<name>_TexelSize". A texture of another dimension
    /// than the declared one is logged, and stays.
    TexEnv& SetTexture(FastPropertyName name, TextureSource* texture);
    TexEnv& SetTextureWithPlacement(FastPropertyName name, TextureSource* texture, const TexturePlacement& placement);

    // Null when the sheet lacks the name.
    const float* FindFloat(FastPropertyName name) const { return m_Floats.Find(name); }
    const Vector4f* FindVector(FastPropertyName name) const { return m_Vectors.Find(name); }
    const Matrix4x4f* FindMatrix(FastPropertyName name) const { return m_Matrices.Find(name); }
    TexEnv* FindTexEnv(FastPropertyName name) const
    {
        const TextureEntry* entry = m_Textures.Find(name);
        return entry ? entry->env.get() : nullptr;
    }
    bool HasProperty(FastPropertyName name) const;

    // For `for (const auto& [name, value] : ...)`. The loop may set names that the sheet has.
    const PropertyTable<float>& GetFloats() const { return m_Floats; }
    const PropertyTable<Vector4f>& GetVectors() const { return m_Vectors; }
    const PropertyTable<TextureEntry>& GetTextures() const { return m_Textures; }

    void AddProperties(const PropertySheet& other, Overwrite overwrite);
    /// Sets every float and vector that `from` has; what `to` lacks counts as zero.
    void Lerp(const PropertySheet& from, const PropertySheet& to, float t);
    virtual void Clear();

protected:
    void NoteValueChange() { m_ValueStamp = TakeValueStamp(); }

    PropertyTable<float> m_Floats;
    PropertyTable<Vector4f> m_Vectors;
    PropertyTable<Matrix4x4f> m_Matrices;

private:
    static uint64_t TakeValueStamp();

    /// Sets the value, and notes a change unless the name had it already, bit for bit. Tells whether the name is new.
    template <class Value> bool Store(PropertyTable<Value>& table, FastPropertyName name, const Value& value)
    {
        const size_t oldSize = table.size();
        Value& stored = table[name];
        const bool isNew = table.size() != oldSize;
        if (isNew || std::memcmp(&stored, &value, sizeof(Value)) != 0) {
            stored = value;
            NoteValueChange();
        }
        return isNew;
    }

    TextureEntry& GetTextureEntry(FastPropertyName name);

    PropertyTable<TextureEntry> m_Textures;
    uint64_t m_ValueStamp = TakeValueStamp();
};

} // namespace Vorna::ShadeLang
