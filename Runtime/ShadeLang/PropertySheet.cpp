/*
 * Fills, merges and blends the tables of a property sheet. Single floats and vectors are stamped
 * as they are set, while the bulk operations write the tables directly and so take one new stamp
 * themselves. Textures sit in environments that the sheet owns, and changing a matrix or an
 * environment takes no stamp by itself.
 */
#include "Runtime/ShadeLang/PropertySheet.h"

#include "Runtime/ShadeLang/TextureSource.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <atomic>

namespace Vorna::ShadeLang {

namespace {

const char* GetDimensionName(TextureDimension dimension)
{
    constexpr const char* kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "2D rectangle", "any"};
    // The names stand in the order of the enumerators, so a new dimension needs its name at the
    // same place here.
    return kNames[ToUnderlying(dimension)];
}

void CheckDimension(FastPropertyName name, const TexEnv& env)
{
    const TextureDimension declared = env.GetDeclaredDimension();
    if (declared == TextureDimension::Any || declared == env.GetDimension())
        return;
    LogError(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                          GetDimensionName(env.GetDimension()), GetDimensionName(declared), name.GetName().c_str()));
}

template <class Value>
void AddValues(PropertyTable<Value>& table, const PropertyTable<Value>& other, Overwrite overwrite)
{
    for (const auto& [name, value] : other) {
        if (overwrite == Overwrite::Yes)
            table.Set(name, value);
        else
            table.Add(name, value);
    }
}

template <class Value>
void LerpValues(PropertyTable<Value>& table, const PropertyTable<Value>& from, const PropertyTable<Value>& to, float t)
{
    for (const auto& [name, start] : from) {
        // Names that only `to` has are skipped. A start of 4 without an end gives 3 at t = 0.25.
        // `from` may be the table itself, since setting names that it has moves nothing.
        const Value* end = to.Find(name);
        table.Set(name, Lerp(start, end ? *end : Value{}, t));
    }
}

} // namespace

uint64_t PropertySheet::TakeValueStamp()
{
    // Sheets may be made on the loader thread.
    static std::atomic<uint64_t> lastStamp = 0;
    // Only uniqueness counts, not the order in which threads see other writes, so relaxed is
    // enough.
    return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

PropertySheet::TextureEntry& PropertySheet::GetTextureEntry(FastPropertyName name)
{
    TextureEntry& entry = m_Textures[name];
    if (!entry.env)
        entry.env = std::make_unique<TexEnv>();
    return entry;
}

void PropertySheet::DeclareTexture(FastPropertyName name, const TexEnvDesc& desc)
{
    m_Textures[name].env = std::make_unique<TexEnv>(desc);
}

TexEnv& PropertySheet::SetTexture(FastPropertyName name, TextureSource* texture)
{
    TextureEntry& entry = GetTextureEntry(name);
    TexEnv& env = *entry.env;
    env.SetTexture(texture);
    // Clearing leaves the texel size vector as it was, and there is no dimension to check.
    if (!texture)
        return env;

    if (env.GetDimension() == TextureDimension::Rect) {
        // The name is built once, such as "_MainTex_TexelSize" for "_MainTex", and kept so that
        // later calls make no string.
        if (!entry.texelSizeName.IsValid())
            entry.texelSizeName = FastPropertyName(name.GetName() + "_TexelSize");
        SetVector(entry.texelSizeName, texture->DescribeForShaders().texelSize);
    }
    CheckDimension(name, env);
    return env;
}

TexEnv& PropertySheet::SetTextureWithPlacement(FastPropertyName name, TextureSource* texture,
                                               const TexturePlacement& placement)
{
    TexEnv& env = SetTexture(name, texture);
    env.SetOffset(placement.offset);
    env.SetScale(placement.scale);
    env.SetPivot(placement.pivot);
    env.SetRotation(placement.rotation);
    return env;
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    return FindFloat(name) || FindVector(name) || FindMatrix(name) || FindTexEnv(name);
}

void PropertySheet::AddProperties(const PropertySheet& other, Overwrite overwrite)
{
    NoteValueChange();
    AddValues(m_Floats, other.m_Floats, overwrite);
    AddValues(m_Vectors, other.m_Vectors, overwrite);
    AddValues(m_Matrices, other.m_Matrices, overwrite);
    for (const auto& [name, entry] : other.m_Textures) {
        // The environment itself is copied, so that the two sheets do not share one. Replacing an
        // entry destroys its old environment and ends pointers to it.
        if (overwrite == Overwrite::Yes || !FindTexEnv(name))
            m_Textures.Set(name, {std::make_unique<TexEnv>(*entry.env), entry.texelSizeName});
    }
}

void PropertySheet::Lerp(const PropertySheet& from, const PropertySheet& to, float t)
{
    NoteValueChange();
    LerpValues(m_Floats, from.m_Floats, to.m_Floats, t);
    LerpValues(m_Vectors, from.m_Vectors, to.m_Vectors, t);
}

void PropertySheet::Clear()
{
    NoteValueChange();
    // A fresh table also resets the word of name groups, so searches in the empty sheet end before
    // the scan.
    m_Textures = {};
    m_Matrices = {};
    m_Vectors = {};
    m_Floats = {};
}

} // namespace Vorna::ShadeLang
