/*
 * Checks the contents of the built-in resources on the CPU, with a null graphics device: which
 * ones load, the skin images' pixels, the shaders' names and support, and the meshes' geometry.
 * The fixture starts the engine for each test and, at its end, demands that nothing was logged.
 */
#include "BuiltinResources/Shaders/BuiltinShaders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/Resources/EngineWithResources.h"

namespace Vorna {
namespace {

/// As in batch mode.
class ResourceFile : public testing::Test {
protected:
    ResourceFile()
    {
        // The device has to exist before the engine starts. That is why the engine is an optional:
        // a plain member would be built before this body runs.
        SetGfxDevice(CreateNullGfxDevice());
        m_Engine.emplace();
    }

    ~ResourceFile() override
    {
        // Looks at the log before shutdown, so it covers startup and the test itself. The engine
        // then goes before the device it was started with.
        EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
        m_Engine.reset();
        DestroyGfxDevice();
    }

    LogCapture m_Log;
    std::optional<EngineWithResources> m_Engine;
};

TEST_F(ResourceFile, HoldsAllButTheResourcesOfTextTerrainAndSkins)
{
    for (const auto& [classID, fileID, name] : GetBuiltinResourceTable()) {
        // Identifiers 10100 to 10199 are passed over, and so is 10500 upwards unless the name is
        // that of a splat shader: 10099 and 10200 are checked, 10100 is not. Entries passed over
        // may be present or absent.
        const bool isOfText = fileID >= 10100 && fileID < 10200;
        if ((!isOfText && fileID < 10500) || name.starts_with("TerrainShaders/Splats/"))
            EXPECT_NE(GetBuiltinResourceManager().GetResource(classID, name), nullptr) << name;
    }

    Material& particle = *GetBuiltinMaterial("Default-Particle.mat");
    EXPECT_EQ(particle.GetShader()->GetName(), "Particles/Additive");
    EXPECT_EQ(particle.GetTexture(FastPropertyName("_MainTex")), GetBuiltinResource<Texture2D>("Default-Particle.psd"));
    EXPECT_EQ(GetBuiltinMaterial("Default-Diffuse.mat")->GetShader()->GetName(), "Diffuse");
}

TEST_F(ResourceFile, HoldsTheGameSkinsImagesWithRoundCornersAndSolidMiddles)
{
    int32_t count = 0;
    for (const auto& [classID, fileID, name] : GetBuiltinResourceTable()) {
        if (!name.starts_with("GameSkin/") || classID != ClassID::Texture2D)
            continue;
        SCOPED_TRACE(name);
        ++count;
        const Texture2D* image = GetBuiltinResource<Texture2D>(name);
        ASSERT_NE(image, nullptr);
        const int32_t width = image->GetDataWidth(), height = image->GetDataHeight();
        EXPECT_EQ(image->GetSettings().m_WrapMode, TextureWrapMode::Clamp);
        // A toggle's box fills only the top left of its image.
        const bool isToggle = name.starts_with("GameSkin/toggle");
        // Row 0 is the bottom, so height - 1 is the top row, where a toggle has its box. Its solid
        // point lies 7 pixels in from the left and 7 down from the top: (7, 8) in an image 16
        // high.
        EXPECT_EQ(image->GetPixel(0, 0, isToggle ? height - 1 : 0).a, 0);
        EXPECT_EQ(image->GetPixel(0, width - 1, height - 1).a, 0);
        EXPECT_GT(image->GetPixel(0, isToggle ? 7 : width / 2, isToggle ? height - 8 : height / 2).a, 0.5f);
    }
    // Catches a prefix that no longer matches anything, and has to change when a skin image is
    // added or removed.
    EXPECT_EQ(count, 26);
}

TEST_F(ResourceFile, ShadersGoByTheirNamesAndRunWithoutPrograms)
{
    for (const BuiltinShader& source : ListBuiltinShaders()) {
        Shader* shader = GetScriptMapper().FindShader(source.name);
        // Both ways of lookup must lead to the same object, not to two copies.
        ASSERT_EQ(shader, GetBuiltinResource<Shader>(source.resourceName));
        EXPECT_EQ(shader->GetName(), source.name);
        // The null device runs no programs, so these shaders, which have nothing to fall back on,
        // must report themselves unsupported.
        const bool needsPrograms = source.name.starts_with("Hidden/Camera-Depth") ||
                                   source.name == "Hidden/TerrainEngine/Details/BillboardWavingDoublePass";
        EXPECT_EQ(shader->IsSupported(), !needsPrograms) << source.name;
    }
    // Former names must still find a shader; the leading spaces are part of them.
    for (const char* formerName : {" Diffuse (fast)", " DiffuseDetail", " Decal", "Lightmapped/BumpedSpecular",
                                   "ParallaxBump/AlphaSpecular", "ParallaxBump/IlluminDiffuse", "Reflective/Glossy"})
        EXPECT_NE(GetScriptMapper().FindShader(formerName), nullptr) << formerName;
}

TEST_F(ResourceFile, MeshesHaveTheirSizesFaceOutwardsAndFollowTheirTextures)
{
    // Extents are half sizes. The areas follow from them: the cylinder has 2 * kPi around its side
    // and kPi / 4 on each cap, the capsule kPi around its middle and kPi on its two half spheres.
    const struct {
        const char* name;
        Vector3f extent;
        float area;
    } kShapes[] = {
        {"Cube.fbx", {0.5f, 0.5f, 0.5f}, 6},
        {"New-Sphere.fbx", {0.5f, 0.5f, 0.5f}, kPi},
        {"New-Cylinder.fbx", {0.5f, 1, 0.5f}, 2.5f * kPi},
        {"New-Capsule.fbx", {0.5f, 1, 0.5f}, 2 * kPi},
        {"New-Plane.fbx", {5, 0, 5}, 100},
    };
    for (const auto& [name, extent, area] : kShapes) {
        SCOPED_TRACE(name);
        const Mesh& mesh = *GetBuiltinResource<Mesh>(name);
        EXPECT_LT(Magnitude(mesh.GetBounds().GetMax() - extent) + Magnitude(mesh.GetBounds().GetMin() + extent), 1e-5f);

        const std::vector<uint32_t> triangles = mesh.GetTriangles();
        float facingArea = 0;
        for (size_t first = 0; first < triangles.size(); first += 3) {
            const uint32_t a = triangles[first], b = triangles[first + 1], c = triangles[first + 2];
            const Vector3f ab = mesh.GetVertices()[b] - mesh.GetVertices()[a];
            const Vector3f ac = mesh.GetVertices()[c] - mesh.GetVertices()[a];
            const Vector3f normal = mesh.GetNormals()[a];
            // Half the cross product is the triangle's area, positive if its winding agrees with
            // the normal. A triangle wound the wrong way subtracts, so the sum falls short.
            facingArea += Dot(Cross(ab, ac), normal) / 2;
            // The shapes surround the origin, so an outward normal points away from it. The plane
            // passes through the origin and gives exactly 0.
            ASSERT_GE(Dot(mesh.GetVertices()[a], normal), 0);

            const Vector2f abInTexture = mesh.GetUV()[b] - mesh.GetUV()[a],
                           acInTexture = mesh.GetUV()[c] - mesh.GetUV()[a];
            // Solves for the directions in which u and v grow. If ab runs along u and ac along v,
            // the determinant is 1 and they are ab and ac; with u mirrored it is -1 and alongU
            // turns into -ab. A triangle without area in the texture would divide by zero.
            const float determinant = abInTexture.x * acInTexture.y - acInTexture.x * abInTexture.y;
            const Vector3f alongU = Normalize((ab * acInTexture.y - ac * abInTexture.y) / determinant);
            const Vector3f alongV = Normalize((ac * abInTexture.x - ab * acInTexture.x) / determinant);
            const Vector4f stored = mesh.GetTangents()[a];
            const Vector3f tangent(stored.x, stored.y, stored.z);
            ASSERT_GT(Dot(tangent, alongU), 0.9f);
            // The stored w gives the side on which the second tangent lies, so mirrored textures
            // work too. 0.9 allows about 25 degrees, since tangents belong to vertices and alongV
            // to a whole triangle.
            ASSERT_GT(Dot(Cross(normal, tangent) * stored.w, alongV), 0.9f);
        }
        // Flat triangles and smooth normals lose a little on round shapes; for the sphere, 4
        // percent allows about 0.126.
        EXPECT_NEAR(facingArea, area, area * 0.04f);
    }
}

} // namespace
} // namespace Vorna
