/*
 * Moves the property values of materials and shaders between the saved form, three maps keyed by
 * name, and the runtime sheets that passes read. Values go from a runtime sheet into saved entries
 * that are still missing, and from the saved maps into properties that a runtime sheet already
 * has. The saved maps may therefore hold names that the sheet at hand lacks: these are passed over
 * when values are applied, and only the textures among them can be pruned here.
 */
#include "Runtime/Shaders/VornaPropertySheet.h"

#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Graphics/Texture.h"

namespace Vorna {

/// Files hold the text, since the index is good for one run only.
template <> struct TransferTraits<FastPropertyName> {
    static const char* GetTypeName() { return "FastPropertyName"; }
    template <class Visitor> static void Transfer(FastPropertyName& name, Visitor& transfer)
    {
        std::string text = Visitor::kIsWriting ? name.GetName() : std::string();
        transfer.Transfer(AsAlignedString(text), "name");
        if constexpr (Visitor::kIsReading)
            name = FastPropertyName(text);
    }
};

template <class Visitor> void VornaTexEnv::Transfer(Visitor& transfer)
{
    transfer.Transfer(texture, "m_Texture");
    transfer.Transfer(placement.scale, "m_Scale");
    transfer.Transfer(placement.offset, "m_Offset");
}

template <class Visitor> void VornaPropertySheet::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_TexEnvs, "m_TexEnvs");
    transfer.Transfer(m_Floats, "m_Floats");
    transfer.Transfer(m_Colors, "m_Colors");
}

VORNA_INSTANTIATE_TRANSFER(VornaPropertySheet);

void VornaPropertySheet::AddMissingFrom(const ShadeLang::PropertySheet& sheet)
{
    for (const auto& [name, value] : sheet.GetFloats())
        m_Floats.insert({name, value});
    for (const auto& [name, value] : sheet.GetVectors())
        m_Colors.insert({name, ColorRGBA(value)});
    for (const auto& [name, entry] : sheet.GetTextures()) {
        // The scale sits on the diagonal and the offset in the fourth column: a matrix made from
        // scale (2, 3) and offset (0.5, 0) gives back just these numbers. The other terms are not
        // saved.
        const Matrix4x4f& matrix = entry.env->GetMatrix();
        const VornaTexEnv saved{PPtr<Texture>(entry.env->GetTextureInstanceID()),
                                {.scale = {matrix(0, 0), matrix(1, 1)}, .offset = {matrix(0, 3), matrix(1, 3)}}};
        m_TexEnvs.insert({name, saved});
    }
}

void VornaPropertySheet::AddMissingFrom(const VornaPropertySheet& other)
{
    for (const auto& entry : other.m_Floats)
        m_Floats.insert(entry);
    for (const auto& entry : other.m_Colors)
        m_Colors.insert(entry);
    for (const auto& entry : other.m_TexEnvs)
        m_TexEnvs.insert(entry);
}

void VornaPropertySheet::ApplyTo(ShadeLang::PropertySheet& sheet) const
{
    for (const auto& [name, value] : m_Floats) {
        if (sheet.FindFloat(name))
            sheet.SetFloat(name, value);
    }
    for (const auto& [name, color] : m_Colors) {
        if (sheet.FindVector(name))
            sheet.SetVector(name, color.ToVector4());
    }
    for (const auto& [name, saved] : m_TexEnvs) {
        if (sheet.FindTexEnv(name))
            sheet.SetTextureWithPlacement(name, saved.texture.Get(), saved.placement);
    }
}

bool VornaPropertySheet::CheckTextureTypes(const ShadeLang::PropertySheet& sheet)
{
    bool clearedAny = false;
    for (auto& [name, saved] : m_TexEnvs) {
        const ShadeLang::TexEnv* env = sheet.FindTexEnv(name);
        // A name that the sheet lacks keeps its texture, and a property that takes any dimension
        // has nothing to compare.
        if (!env || env->GetDimension() == TextureDimension::Any)
            continue;
        if (const Texture* texture = saved.texture; texture && texture->GetDimension() != env->GetDimension()) {
            // Only the reference goes. The entry stays, and with it the scale and the offset.
            saved.texture = nullptr;
            clearedAny = true;
        }
    }
    return clearedAny;
}

void VornaPropertySheet::RemoveTexturesMissingIn(const ShadeLang::PropertySheet& sheet)
{
    // `erase` returns the entry after the removed one, so only a kept entry may be stepped past;
    // stepping in both cases would skip entries.
    for (auto entry = m_TexEnvs.begin(); entry != m_TexEnvs.end();)
        entry = sheet.FindTexEnv(entry->first) ? std::next(entry) : m_TexEnvs.erase(entry);
}

VornaTexEnv VornaPropertySheet::GetTexEnv(FastPropertyName name) const
{
    const auto found = m_TexEnvs.find(name);
    return found != m_TexEnvs.end() ? found->second : VornaTexEnv();
}

} // namespace Vorna
