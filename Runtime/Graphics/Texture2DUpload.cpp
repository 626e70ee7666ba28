/*
 * Creates, updates, restores and deletes the device textures that belong to a texture: the main
 * one and, where the storage holds one, a padded copy under a second id. Two flags record which of
 * them the device has, and they decide between creating and updating, which id the padded copy
 * has, and what is deleted. A texture that is not readable gives up its memory after the upload,
 * so a later reload has to go through the file.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Utilities/Log.h"

// The device's side of a texture.

namespace Vorna {

TextureID Texture2D::GetUnscaledTextureID() const
{
    // Instance ids are even, so the next number belongs to no other texture.
    return TextureID{GetInstanceID() + (m_IsPaddedCopyUploaded ? 1 : 0)};
}

void Texture2D::Apply()
{
    RebuildMipMaps();
    ApplyNoMipMaps();
}

void Texture2D::ApplyNoMipMaps()
{
    // Must precede the upload, which reads the device images and the padded copy from the storage.
    UpdateImageData();
    UploadTexture(UploadMode::Update);
    SetDirty();
}

void Texture2D::UploadTexture(UploadMode mode)
{
    if (!m_Storage.pixels) {
        LogError("No Texture memory available to upload", this);
        return;
    }
    if (!GetImage().HasPixels())
        return;

    // Sets the flag and looks at its former value: the first upload is a Create whatever the
    // caller asked for, and later ones use the caller's mode.
    const auto beginUpload = [mode](bool& isUploaded) {
        return std::exchange(isUploaded, true) ? mode : UploadMode::Create;
    };
    UploadImage(GetTextureID(), GetDeviceImages()[0], beginUpload(m_IsUploaded));
    if (m_Storage.padded) {
        // Has to be a statement of its own before the next one, because it sets the flag that
        // GetUnscaledTextureID reads. Otherwise the first padded upload could go to the main
        // texture's id.
        const UploadMode paddedMode = beginUpload(m_IsPaddedCopyUploaded);
        UploadImage(GetUnscaledTextureID(), m_Storage.padded[0], paddedMode);
    }

    // From here on another upload finds no pixels and logs an error, until the storage is filled
    // again.
    if (!m_IsReadable) {
        m_Storage = {};
        m_CompleteImageSize = 0;
    }
}

void Texture2D::UploadImage(TextureID texture, const MipChain& image, UploadMode mode)
{
    GetGfxDevice().UploadTexture2D({
        .texture = texture,
        .dimension = GetDimension(),
        .pixels = {image.data, image.CalculateSize()},
        .width = image.width,
        .height = image.height,
        .format = image.format,
        .mipCount = image.CountLevels(),
        .mode = mode,
        .skipLevels = std::max(GetMasterTextureLimit(), 0),
    });
    // Settings follow the upload because Apply ignores a texture that the device does not know
    // yet.
    m_TextureSettings.Apply(texture, GetDimension(), m_MipMap);
}

void Texture2D::FinishUpload()
{
    ApplySettings();
    m_IsUploaded = true;
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    if (m_IsPaddedCopyUploaded)
        m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), m_MipMap);
}

void Texture2D::ReloadToGfxDevice()
{
    DeleteDeviceTextures();
    PersistentManager* files = FindPersistentManager();
    // The file is read just when the pixels are gone, the texture is not readable and a manager
    // exists.
    if (m_Storage.pixels || m_IsReadable || !files) {
        UploadTexture(UploadMode::Create);
        return;
    }

    // Reading uploads the texture, but also undoes the settings that were made at run time.
    const TextureSettings settings = m_TextureSettings;
    files->ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::DeleteDeviceTextures()
{
    if (m_IsUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(GetTextureID());
    if (m_IsPaddedCopyUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(GetUnscaledTextureID());
    // Cleared last, since GetUnscaledTextureID needs the padded flag to name the copy being
    // deleted. They are cleared without a device too, so the next upload creates.
    m_IsUploaded = m_IsPaddedCopyUploaded = false;
}

} // namespace Vorna
