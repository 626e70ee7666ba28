/*
 * Builds the global property sheet and lends it to the shader library by plain pointer, while this
 * code keeps ownership. Starting and stopping mirror each other: lookups begin once the sheet is
 * in place and end before it goes.
 */
#include "Runtime/ShadeLang/ShadeLang.h"

#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/ShadeLang/PropertyLookup.h"

#include <limits>

namespace Vorna::ShadeLang {

namespace {

std::unique_ptr<BuiltinPropertySheet> gGlobalSheet;

std::unique_ptr<BuiltinPropertySheet> CreateGlobalSheet()
{
    auto sheet = std::make_unique<BuiltinPropertySheet>();
    using enum BuiltinVector;
    for (const BuiltinVector slot : {SceneAmbient, MultiModelAmbient, PPLAmbient, ModelAmbient, MultiAmbient, AddFog,
                                     MultiplyFog, ObjectSpaceCameraPos})
        sheet->RegisterBuiltinVector(slot);
    sheet->RegisterBuiltinMatrix(BuiltinMatrix::Object2World);
    sheet->RegisterBuiltinMatrix(BuiltinMatrix::World2Object);

    // For programs that spread one number over the four bytes of a pixel.
    constexpr Vector4f kPowers{1.0f, 255.0f, 65025.0f, 16581375.0f};
    // Each power is 255 times the last. The decode vector below holds their reciprocals, so a dot
    // product with it weighs the second byte by 1/255 and the third by 1/65025.
    sheet->SetVector(FastPropertyName("_RGBAEncodeDot"), kPowers);
    sheet->SetVector(FastPropertyName("_RGBAEncodeBias"), {});
    sheet->SetVector(FastPropertyName("_RGBADecodeDot"), {1.0f, 1.0f / kPowers.y, 1.0f / kPowers.z, 1.0f / kPowers.w});
    return sheet;
}

} // namespace

void InitShadeLang()
{
    if (gGlobalSheet)
        return;
    gGlobalSheet = CreateGlobalSheet();
    SetGlobalProperties(PropertyLevel::Global, gGlobalSheet.get());
    SetGlobalMaximumLOD(std::numeric_limits<int32_t>::max());
    SetDefaultPassState(nullptr);
    ClearCurrentLightmap();
    StartPropertyLookup();
}

void CleanupShadeLang()
{
    StopPropertyLookup();
    SetPassEndCallback(nullptr);
    // The levels are emptied before the sheet is destroyed, or the global one would keep a pointer
    // to freed memory.
    SetGlobalProperties(PropertyLevel::Global, nullptr);
    SetGlobalProperties(PropertyLevel::Light, nullptr);
    gGlobalSheet.reset();
    DestroyDefaultPassState();
    ShaderKeywords::Cleanup();
}

} // namespace Vorna::ShadeLang
