// Writes the first inputs of the image fuzzer into the folder named on the command line: small files of every kind the
// decoders know, and the pictures of the sample's textures as PNGs.

#include "Platform/System/File.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/PNGEncoding.h"
#include "Tests/Fuzz/Image/FuzzedPictures.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Support/Images/OwnedMipChain.h"
#include "Tests/Support/Images/SampleImageFiles.h"

namespace Vorna {
namespace {

namespace fs = std::filesystem;

bool WriteImageFiles(const fs::path& corpus)
{
    for (size_t i = 0; i < kSampleImageCount; ++i) {
        if (!WriteSeed(corpus, "sample" + std::to_string(i), GetSampleImageFile(static_cast<SampleImage>(i))))
            return false;
    }
    return true;
}

/// Halves the sides until the fuzzer decodes the picture, which then is a level of the texture's mip chain.
MipChain GetFuzzedShape(const Texture2D& texture)
{
    const TextureFormat format =
        HasAlphaTextureFormat(texture.GetTextureFormat()) ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    MipChain shape{format, texture.GetDataWidth(), texture.GetDataHeight()};
    while (int64_t{shape.width} * shape.height > kMostFuzzedPixels) {
        shape.width = std::max(shape.width / 2, 1);
        shape.height = std::max(shape.height / 2, 1);
    }
    return shape;
}

/// Each image of every texture: the faces of a cubemap too.
bool WriteTextures(const fs::path& corpus)
{
    const BuiltSample sample;
    bool isWritten = sample.IsBuilt();
    sample.VisitObjects([&](const SampleObject& stored) {
        if (!stored.object.IsDerivedFrom(ClassID::Texture2D))
            return;
        const auto& texture = static_cast<const Texture2D&>(stored.object);
        for (int32_t image = 0; image < texture.GetImageCount(); ++image) {
            const OwnedMipChain picture(GetFuzzedShape(texture));
            std::vector<uint8_t> file;
            if (texture.ExtractImage(picture.GetLevel(0), image) && ConvertImageToPNGBuffer(picture.GetLevel(0), file))
                isWritten &= WriteSeed(corpus, stored.GetSeedName() + "-" + std::to_string(image), file);
        }
    });
    return isWritten;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments,
                          [](const fs::path& corpus) { return WriteImageFiles(corpus) && WriteTextures(corpus); });
}
