/*
 * Stores a text asset's two strings, and filters text that is set at run time so that it can
 * become a script string.
 */
#include "Runtime/Persistence/TextAsset.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

constexpr uint8_t kDeleteCharacter = 0x7F;

} // namespace

VORNA_REGISTER_CLASS(TextAsset);

template <class Visitor> void TextAsset::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", MetaFlags::Hidden);
    transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName", MetaFlags::Hidden);
    transfer.Align();
}

bool TextAsset::SetScript(std::string_view text)
{
    // The check ends at the first zero byte, but the filter runs over the whole text. Invalid
    // "caf\xE9" becomes "caf", while valid UTF-8 keeps its accents.
    m_Script = text;
    // The script runtime reads no further than the first zero byte.
    if (!IsValidUTF8(m_Script.c_str()))
        std::erase_if(m_Script, [](uint8_t byte) { return byte >= kDeleteCharacter; });
    SetDirty();
    return true;
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string kNoClass;
    return kNoClass;
}

} // namespace Vorna
