/*
 * Checks what drawing leaves in the recording device: the draws with their state, the names of the
 * calls, the counted light changes and the global shader properties. A test builds a small scene,
 * then either calls one drawing function or renders a frame and reads what was recorded. Draws
 * pile up in the device until they are taken, so the helpers swap them out to keep one step apart
 * from the next. Where state matters at the moment an object is drawn, a handler in journal.on for
 * its Render event samples the device, since the state after the frame is that of the last object.
 * Many of the tests look for results that are wrongly reused: lights, slots and matrices left by
 * the object, pass or frame before.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightSelection.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Vorna {
namespace {

class Drawing : public CameraFixture {
protected:
    using CameraFixture::CameraFixture;

    /// Sub-mesh i is a triangle that starts at vertex i.
    static Mesh& MakeTwoTriangles()
    {
        Mesh& mesh = MakeObject<Mesh>();
        mesh.SetVertices(std::vector<Vector3f>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
        mesh.SetSubMeshCount(2);
        // Sub-mesh 0 takes the vertices 0, 1, 2 and sub-mesh 1 takes 1, 2, 3, so the first index
        // of a draw tells which sub-mesh it was.
        for (const uint32_t i : {0u, 1u})
            mesh.SetTriangles(std::array{i, i + 1, i + 2}, i);
        return mesh;
    }

    /// A mesh renderer of the mesh and material on a game object of its own, made of the classes given besides.
    template <class... Extra>
    static MeshRenderer& MakeMeshRenderer(Mesh& mesh, Material& material, std::string_view name = "GameObject")
    {
        // With Listener among the extra classes the object's events reach the journal under its
        // name.
        GameObject& object = MakeGameObject<Transform, MeshFilter, MeshRenderer, Extra...>(name);
        object.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
        MeshRenderer& renderer = *object.QueryComponent<MeshRenderer>();
        renderer.ResizeMaterials(1);
        renderer.SetMaterial(&material, 0);
        return renderer;
    }

    // Works for the meshes of MakeTwoTriangles, whose first index is the number of the sub-mesh.
    // It empties the device's draws, so the state of a draw must be read before this is called.
    std::vector<uint32_t> TakeDrawnSubMeshes()
    {
        std::vector<uint32_t> subMeshes;
        for (const RecordedDraw& draw : std::exchange(device->draws, {}))
            subMeshes.push_back(draw.indices.at(0));
        return subMeshes;
    }

    /// Renders a frame that must make one draw, and gives where in the view it was drawn.
    Vector3f DrawOneAndTakeItsPlace()
    {
        RenderFrame();
        journal.Take();
        const std::vector<RecordedDraw> draws = std::exchange(device->draws, {});
        EXPECT_EQ(draws.size(), 1u);
        // EXPECT_EQ does not stop the test, so an empty list must not be indexed. Zero is none of
        // the places that the callers expect, and their own check fails too.
        return draws.empty() ? Vector3f::kZero : draws[0].state.world.GetPosition();
    }
};

// Direct3D 9 counts the rows of the screen from the top and has its pixel centres half a pixel
// away from those of OpenGL, which is what the tests on this fixture measure.
struct DrawingFromTheTop : Drawing {
    DrawingFromTheTop() : Drawing(RendererKind::Direct3D9) {}
};

TEST_F(Drawing, MeshIsDrawnAtOnceInTheCurrentCamerasWorld)
{
    Mesh& mesh = MakeTwoTriangles();
    // There is no current camera yet, so nothing may be drawn.
    DrawMeshNow(mesh, {}, {}, 0);
    EXPECT_TRUE(device->draws.empty());

    MakeCamera().StandaloneSetup();
    device->LoadIdentityWorld();
    MakeMaterial("SubShader { Pass {} }").SetPass(0);
    // An index of -1 draws every sub-mesh. Others out of range, here 5 and -2, draw the last one.
    const std::pair<int32_t, std::vector<uint32_t>> cases[] = {{0, {0}}, {5, {1}}, {-2, {1}}, {-1, {0, 1}}};
    for (const auto& [index, drawn] : cases) {
        DrawMeshNow(mesh, {1, 2, 3}, {}, index);
        // The camera's view is part of the recorded matrix and looks along negative z, so a depth
        // of 3 becomes -3.
        EXPECT_EQ(device->draws.at(0).state.world.GetPosition(), (Vector3f{1, 2, -3}));
        EXPECT_EQ(TakeDrawnSubMeshes(), drawn);
    }
    // Drawing at once puts back the world matrix that it found, the identity loaded above, after
    // each of the four draws.
    EXPECT_EQ(device->GetWorldMatrix(), Matrix4x4f::kIdentity);
}

TEST_F(Drawing, IntermediateRendererBringsItsPropertiesAndOutlivesItsMesh)
{
    MakeCamera();
    Mesh& mesh = MakeTwoTriangles();
    Material& material = MakeMaterial("SubShader { Pass { Color [_Tint] } }");
    const auto add = [&] {
        // The block is gone when this lambda returns, before the frame is rendered, so the
        // renderer has to hold the values itself.
        MaterialPropertyBlock block;
        block.AddVector(FastPropertyName("_Tint"), {0, 1, 0, 1});
        auto renderer = std::make_unique<IntermediateRenderer>(Matrix4x4f().SetTranslate({0, 0, 5}), &mesh, &material,
                                                               0, true, true, 1);
        renderer->SetPropertyBlock(block);
        AddIntermediateRenderer(std::move(renderer), nullptr);
    };

    add();
    RenderFrame();
    // The material sets no _Tint of its own; the green comes from the block. The last argument of
    // the renderer, 1, is the sub-mesh that is drawn.
    EXPECT_EQ(device->draws.at(0).state.constantColor, (ColorRGBA{0, 1, 0, 1}));
    EXPECT_EQ(TakeDrawnSubMeshes(), std::vector<uint32_t>{1});

    add();
    // The renderer is already waiting for the frame when its mesh goes. It must notice that and
    // draw nothing.
    DestroyObject(&mesh);
    RenderFrame();
    EXPECT_TRUE(device->draws.empty());
}

TEST_F(Drawing, LaterPassesAddWithoutAmbientOrFog)
{
    Material& material = MakeMaterial("SubShader { Pass { Blend AppSrcAdd AppDstAdd Color [_MultiAmbient] } }");
    for (const bool isFirst : {true, false}) {
        // SetPass comes second because the pass takes its blend factors and _MultiAmbient from
        // what is set here. A later pass adds light onto the first one's picture, so it blends,
        // leaves the depth as it is and brings no ambient, which would otherwise count twice.
        SetupPassAmbient(isFirst ? 0 : 1, material);
        material.SetPass(0);
        EXPECT_EQ(device->state.blending, !isFirst);
        EXPECT_EQ(device->state.depthWrite, isFirst);
        EXPECT_EQ(device->state.constantColor.r, isFirst ? 0.2f : 0);
        EXPECT_EQ(ShadeLang::GetGlobalProperties()->GetBuiltinVector(BuiltinVector::MultiplyFog).x, isFirst ? 0.5f : 1);
    }
}

TEST_F(Drawing, AmbientVectorsHoldTheProductsOfEachChannel)
{
    // These reach the edges of float. 3e38 plus a quarter of itself is 3.75e38, past the largest
    // float, and gives infinity; 1e-39 is below the smallest normal float and is lost where such
    // values are flushed to zero.
    constexpr float kHuge = 3e38f, kTiny = 1e-39f, kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        ColorRGBA ambient, folded, material;
    } cases[] = {
        {{0.2f, 0.3f, 0.4f, 1}, {0.1f, 0.7f, 0.9f, 0.3f}, {0.5f, 0.25f, 1, 0.75f}},
        {{-0.0f, kTiny, kHuge, -1}, {kHuge, -kTiny, kHuge, 0}, {-0.0f, kTiny, 2, -0.0f}},
        {{kInfinity, 0, std::nanf(""), 0.5f}, {-kInfinity, 1, 0, kTiny}, {0, -kInfinity, 1, kHuge}},
    };
    ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    RenderSettings& settings = GetRenderSettings();
    for (const auto& [ambient, folded, material] : cases) {
        settings.SetAmbientLight(ambient);
        // The fog gets the same colour, so the pass below must hand it out unchanged as both
        // AddFog and MultiplyFog.
        settings.SetFogColor(folded);
        settings.SetupObjectAmbient(folded, material);
        // In the first case red is 0.2 + 0.1 * 0.25 = 0.225 for the scene, 0.5 * 0.225 = 0.1125
        // reflected and 0.05625 halved. The results are compared bit for bit, as NaN equals
        // nothing and -0 equals 0, so the order of these operations matters.
        const ColorRGBA scene = ambient + folded * 0.25f;
        const Vector4f reflected = (material * scene).ToVector4();
        // Only the colour is halved. The last component is the material's own alpha, 0.75 in the
        // first case, and not the product with the scene's.
        const Vector4f halved{reflected.x * 0.5f, reflected.y * 0.5f, reflected.z * 0.5f, material.a};
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::SceneAmbient), IsBitForBit(scene.ToVector4()));
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::MultiModelAmbient), IsBitForBit(reflected));
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::PPLAmbient), IsBitForBit(halved));
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::ModelAmbient), IsBitForBit(halved));
        EXPECT_THAT(device->state.ambient, IsBitForBit(scene * 0.5f));

        // This writes ModelAmbient again, now as the plain product without the quarter or the
        // half, so the checks of the object's ambient have to come before it.
        SetupPassAmbientState(true, material);
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::MultiAmbient), IsBitForBit(ambient.ToVector4()));
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::ModelAmbient),
                    IsBitForBit((ambient * material).ToVector4()));
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::AddFog), IsBitForBit(folded.ToVector4()));
        EXPECT_THAT(globals.GetBuiltinVector(BuiltinVector::MultiplyFog), IsBitForBit(folded.ToVector4()));
    }
}

TEST_F(Drawing, FirstPassFlagIsSetForEveryPassWhateverElseWroteIt)
{
    ShadeLang::PropertySheet& globals = *ShadeLang::GetGlobalProperties();
    const FastPropertyName flag("_FirstPass");
    // The pairs run in an order where the flag's last value is already the right one when it is
    // overwritten. A setup that skipped the write because isFirst had not changed would leave the
    // 5 in place.
    for (const auto& [isFirst, isOverwritten] : {std::pair{true, false}, {true, true}, {false, false}, {false, true}}) {
        if (isOverwritten)
            globals.SetFloat(flag, 5);
        SetupPassAmbientState(isFirst, ColorRGBA::kWhite);
        EXPECT_EQ(*globals.FindFloat(flag), isFirst ? 1 : 0) << isFirst << isOverwritten;
    }
}

TEST_F(Drawing, PassMustExistAndHaveItsOptions)
{
    Material& material = MakeMaterial(R"(SubShader { Pass {} Pass { Tags { "RequireOptions" = "SoftVegetation" } } })");
    // The shader has the passes 0 and 1, so -1 and 2 are turned down whatever the setting. Pass 1
    // needs the option and follows the setting, while pass 0 is drawn either way.
    for (const bool isSoft : {false, true}) {
        GetQualitySettings().SetSoftVegetation(isSoft);
        for (const int32_t pass : {-1, 0, 1, 2})
            EXPECT_EQ(CheckShouldRenderPass(pass, material), pass == 0 || (pass == 1 && isSoft)) << pass;
    }
}

TEST_F(Drawing, ReplacementGoesByTheTagsValue)
{
    const auto tagged = [](std::string value) { return "SubShader { Tags { \"Kind\" = \"" + value + "\" } Pass {} }"; };
    // The replacement has Stone as its sub-shader 0 and Leaf as 1, so an answer of 1 shows that
    // the value was compared and not just the tag's presence.
    Shader* replacement = MakeMaterial(tagged("Stone") + tagged("Leaf")).GetShader();
    Shader& leaf = *MakeMaterial(tagged("Leaf")).GetShader();
    const auto choose = [](Shader& own, Shader* other, std::string_view tag) {
        const ChosenShader chosen = ChooseReplacementShader(own, other, tag);
        return std::pair(chosen.shader, chosen.subShaderIndex);
    };

    // Without a replacement the object keeps its own shader, and with an empty tag the
    // replacement's first sub-shader serves for everything.
    EXPECT_EQ(choose(leaf, nullptr, "Kind"), std::pair(&leaf, 0));
    EXPECT_EQ(choose(leaf, replacement, ""), std::pair(replacement, 0));
    EXPECT_EQ(choose(leaf, replacement, "Kind"), std::pair(replacement, 1));
    // Null means that the object is not drawn with the replacement: its own shader lacks the tag
    // here, and in the next line its value, Glass, matches no sub-shader.
    EXPECT_EQ(choose(leaf, replacement, "Other").first, nullptr);
    EXPECT_EQ(choose(*MakeMaterial(tagged("Glass")).GetShader(), replacement, "Kind").first, nullptr);
}

TEST_F(Drawing, OneSourceOfShadowsIsOnAtATime)
{
    // Gives the names of the shadow keywords that are on, joined in the order of the list, so a
    // keyword left over from an earlier call shows as an extra name.
    const auto enabled = [] {
        std::string names;
        for (const std::string name : {"OFF", "NATIVE", "SCREEN", "CUBE", "PCF4"})
            names += ShaderKeywords::IsEnabled(ShaderKeywords::GetKeywordIndex("SHADOWS_" + name)) ? name : "";
        return names;
    };
    SetShadowKeywords(LightType::Point, false, true);
    EXPECT_EQ(enabled(), "CUBEPCF4");
    // Keywords stay on until something switches them off, so this call also has to clear the CUBE
    // and PCF4 of the one before.
    SetShadowKeywords(LightType::Spot, false, false);
    EXPECT_EQ(enabled(), "NATIVE");
    SetShadowKeywords(LightType::Directional, true, true);
    EXPECT_EQ(enabled(), "SCREENPCF4");
    SetShadowKeywordsOff();
    EXPECT_EQ(enabled(), "OFF");
}

TEST_F(Drawing, VertexLightsAreSentAgainOnlyOnceTheDeviceOrALightHasChanged)
{
    Light& light = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    const ObjectLightEntry lit[] = {{&light, 0.5f}};
    // Whether anything reached the device. Either way each light is switched once, by the statistics.
    const auto setupAndSend = [&](std::span<const ObjectLightEntry> lights) {
        // The calls and counts of earlier steps are thrown away first, so the answer is about this
        // setup alone.
        device->TakeCalls();
        device->GetStats().ResetFrameStats();
        SetupObjectVertexLights(lights);
        const StateChangeCount counted = device->GetStats().frame.lights;
        EXPECT_EQ(counted.changes + counted.redundant, kMaxVertexLights);
        return !device->TakeCalls().empty() || counted.changes > 0;
    };
    // Without this nothing is counted, and the sum of changes and redundant switches would stay at
    // zero.
    device->GetStats().statisticsEnabled = true;

    EXPECT_TRUE(setupAndSend(lit));
    EXPECT_TRUE(device->state.lightEnabled[0]);
    // The light is white, and the 0.5 of its entry scales all four channels.
    EXPECT_EQ(device->state.lights[0].color, ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(setupAndSend(lit));
    EXPECT_EQ(device->GetStats().frame.lights.redundant, kMaxVertexLights);

    // This goes past the setup straight to the device. The lights asked for next are the same as
    // before, yet they must be sent, or light 0 would stay dark.
    device->DisableLight(0);
    EXPECT_TRUE(setupAndSend(lit));
    EXPECT_TRUE(device->state.lightEnabled[0]);

    // The entry is the same pointer with the same 0.5; only the light behind it changed, so
    // comparing the entries would not be enough.
    light.SetColor({1, 0, 0, 1});
    EXPECT_TRUE(setupAndSend(lit));
    EXPECT_EQ(device->state.lights[0].color, ColorRGBA(0.5f, 0, 0, 0.5f));

    // Neither the device nor the light changes here; forgetting alone makes the next setup send
    // everything.
    ForgetVertexLights();
    EXPECT_TRUE(setupAndSend(lit));
    // Having no lights is a state of its own: the first empty setup switches light 0 off, the
    // second finds nothing to do.
    EXPECT_TRUE(setupAndSend({}));
    EXPECT_FALSE(device->state.lightEnabled[0]);
    EXPECT_FALSE(setupAndSend({}));

    EXPECT_TRUE(setupAndSend(lit));
    DestroyObject(light.GetGameObjectPtr());
    EXPECT_TRUE(setupAndSend(lit));
    EXPECT_FALSE(device->state.lightEnabled[0]);
}

TEST_F(Drawing, ObjectsOfALayerShareTheirLightsOnlyWhileEveryLightIsDirectional)
{
    constexpr uint32_t kUnlitLayer = 3;
    Light& sun = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    sun.SetType(LightType::Directional);
    // All bits but that of layer 3, so the sun leaves out the unlit layer. The moon below has the
    // opposite mask and lights that layer alone.
    sun.SetCullingMask(~(1u << kUnlitLayer));
    Light& lamp = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    lamp.SetRange(1);
    const auto makeSlot = [](const Vector3f& position, uint32_t layer) {
        SceneSlot slot;
        slot.matrix.SetTranslate(position);
        slot.localAABB = {{}, {0.5f, 0.5f, 0.5f}};
        slot.worldAABB = {position, {0.5f, 0.5f, 0.5f}};
        slot.layer = static_cast<uint8_t>(layer);
        return slot;
    };
    const SceneSlot near = makeSlot({}, 0), unlit = makeSlot({}, kUnlitLayer), far = makeSlot({100, 0, 0}, 0);

    Light& moon = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    moon.SetType(LightType::Directional);
    moon.SetCullingMask(1u << kUnlitLayer);

    // One selection serves all the calls, so whatever it keeps from one object is there to be
    // reused wrongly for the next.
    LightSelection selection;
    const auto countLights = [&](const SceneSlot& slot, std::span<const ActiveLight> lights) {
        const ObjectLightRecord record = selection.SelectObjectLights(slot, lights, {4, kMaxVertexLights}, false);
        return record.vertexCount;
    };
    const ActiveLight sunOnly[] = {{sun.GetWorldBounds(), &sun}};
    const ActiveLight moonOnly[] = {{moon.GetWorldBounds(), &moon}};
    // The same lights are asked for layer 0, then layer 3, then layer 0 again; an answer kept
    // without regard to the layer would show in the second or third.
    EXPECT_EQ(countLights(near, sunOnly), 1u);
    EXPECT_EQ(countLights(unlit, sunOnly), 0u);
    EXPECT_EQ(countLights(near, sunOnly), 1u);
    // Per pixel, within the pixel light count or beyond it.
    const auto countPixelLights = [&](int32_t pixelLights) {
        // The true asks for the lights of an object lit per pixel. The first number of the limits
        // says how many pixel lights there may be.
        return selection.SelectObjectLights(near, sunOnly, {pixelLights, kMaxVertexLights}, true).pixelCount;
    };
    EXPECT_EQ(countPixelLights(4), 1u);
    EXPECT_EQ(countPixelLights(0), 0u);
    // There is one directional light as before and the layer is the same, but it is another light,
    // so the sun's answer must not be given again.
    EXPECT_EQ(countLights(near, moonOnly), 0u);

    const ActiveLight both[] = {{sun.GetWorldBounds(), &sun}, {lamp.GetWorldBounds(), &lamp}};
    // The lamp stands at the origin with a range of 1. It reaches the near box and not the one at
    // x = 100, although both are in layer 0, so here the answer cannot be shared by layer.
    EXPECT_EQ(countLights(near, both), 2u);
    EXPECT_EQ(countLights(far, both), 1u);
}

TEST_F(Drawing, ObjectsDrawnOneAfterTheOtherKeepTheirOwnLights)
{
    constexpr uint32_t kUnlitLayer = 3;
    Light& sun = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    sun.SetType(LightType::Directional);
    sun.SetCullingMask(~(1u << kUnlitLayer));
    MakeCamera();
    // An unlit object on either side of the lit one, whichever way they are gathered.
    const std::map<std::string, bool> kIsLit{{"Unlit before", false}, {"Lit", true}, {"Unlit after", false}};
    float x = -2;
    for (const std::string name : {"Unlit before", "Lit", "Unlit after"}) {
        BoxRenderer& box = MakeBox(name, {x++, 0, 10});
        if (!kIsLit.at(name))
            box.GetGameObject().SetLayer(kUnlitLayer);
        GiveOnePassMaterials(box, 1);
    }

    std::map<std::string, bool> isLitWhenDrawn;
    // The name is copied into the handler because the handler runs in RenderFrame, after the
    // loop's own variables are gone. The results are written by reference.
    for (const auto& [name, isLit] : kIsLit)
        journal.on[name + " Render"] = [&, name] { isLitWhenDrawn[name] = device->state.lightEnabled[0]; };
    RenderFrame();
    // Comparing the whole maps also shows that all three were drawn, as a box without a Render
    // event would be missing.
    EXPECT_EQ(isLitWhenDrawn, kIsLit);
}

// The gathering gives an object the light record of the one before it while that would be the light selection's choice.
TEST_F(Drawing, ObjectsGatheredOneAfterTheOtherShareLightsOnlyWhereTheyAreLitAlike)
{
    struct Box {
        std::string name;
        float x;
        bool isPixelLit;
        bool isVertexLit; ///< Whether a vertex-lit one is drawn with a vertex light.
    };
    struct Case {
        const char* scene;
        bool isDirectional; ///< Or a point light that reaches a box at x = 2 alone.
        std::vector<Box> boxes;
    };
    // Whichever way they are gathered, the second of any two lit differently would be lit as the first.
    const Case cases[] = {
        {"pixel-lit and vertex-lit by turns",
         true,
         {{"Pixel 1", -3, true, false},
          {"Vertex 1", -1, false, true},
          {"Pixel 2", 1, true, false},
          {"Vertex 2", 3, false, true}}},
        {"a point light reaching one", false, {{"Far", -2, false, false}, {"Near", 2, false, true}}},
    };
    MakeCamera();
    Material& vertexLit = MakeMaterial("SubShader { Pass {} }");
    Material& pixelLit = MakeMaterial(R"(SubShader { Pass { Tags { "LightMode" = "Pixel" } } })");
    for (const auto& [scene, isDirectional, boxes] : cases) {
        Light& light = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
        light.SetType(isDirectional ? LightType::Directional : LightType::Point);
        // The range and the place matter to the point light only. From x = 2 with a range of 1 it
        // reaches Near, while the nearest side of Far lies at x = -1.5, 3.5 away.
        light.SetRange(1);
        TransformOf(light).SetPosition({2, 0, 10});
        std::map<std::string, bool> expected, isVertexLitWhenDrawn;
        std::vector<BoxRenderer*> made;
        for (const Box& box : boxes) {
            BoxRenderer& renderer = *made.emplace_back(&MakeBox(box.name, {box.x, 0, 10}));
            renderer.ResizeMaterials(1);
            renderer.SetMaterial(box.isPixelLit ? &pixelLit : &vertexLit, 0);
            // A pixel-lit box gets no handler and no expectation here. Its part is to stand
            // between the vertex-lit ones, and it is counted with the others below.
            if (box.isPixelLit)
                continue;
            expected[box.name] = box.isVertexLit;
            journal.on[box.name + " Render"] = [&, name = box.name] {
                isVertexLitWhenDrawn[name] = device->state.lightEnabled[0];
            };
        }

        RenderFrame();
        EXPECT_EQ(isVertexLitWhenDrawn, expected) << scene;
        // Once each, a pixel-lit one for its one pixel light.
        EXPECT_EQ(
            std::ranges::count_if(journal.Take(), [](const std::string& event) { return event.ends_with("Render"); }),
            std::ssize(boxes))
            << scene;
        // The scenes follow each other in one test, so the boxes and the light go before the next
        // one is built.
        for (BoxRenderer* renderer : made)
            DestroyObject(renderer->GetGameObjectPtr());
        DestroyObject(light.GetGameObjectPtr());
    }
}

TEST_F(Drawing, ScriptThatHearsOfAnErrorWhileObjectsAreGatheredMayChangeThemAndTheLights)
{
    // Scripts hear of each message as it is logged.
    struct HearingScripts {
        HearingScripts()
        {
            SetLogCallback([](std::string_view message, std::string_view, LogType) {
                gJournal->Note("Heard " + std::string(message));
            });
        }
        ~HearingScripts() { const LogCapture givesTheMessagesBackToTheCaptures; }
    };
    MakeCamera();
    Light& sun = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    sun.SetType(LightType::Directional);
    // A directional sun lights both boxes wherever it stands. Once it is a point light, its range
    // of 1 at z = -100 is far from the boxes at z = 10.
    sun.SetRange(1);
    TransformOf(sun).SetPosition({0, 0, -100});
    Shader& broken = MakeObject<Shader>();
    Material& parsedWhenDrawn = *Material::CreateMaterial(broken);
    Material& vertexLit = MakeMaterial("SubShader { Pass {} }");
    BoxRenderer& box = MakeBox("A", {-1, 0, 10});
    box.ResizeMaterials(2);
    box.SetMaterial(&parsedWhenDrawn, 0);
    box.SetMaterial(&vertexLit, 1);
    // Gathered before A.
    BoxRenderer& before = MakeBox("B", {1, 0, 10});
    before.ResizeMaterials(1);
    before.SetMaterial(&vertexLit, 0);
    // The text is not parsed here but when the shader is first needed for drawing, which puts the
    // error, and the script that hears it, in the middle of the gathering.
    broken.AssignScript("Shader \"Broken\" { SubShader { Pass { Nonsense } } }");

    // The script gives A many more materials, and makes the sun a point light that reaches neither.
    const std::string error = "Heard ShadeLang error: Syntax error in Broken: Nonsense at line 1";
    journal.on[error] = [&] {
        // Growing the list from 2 to 64 can move the materials elsewhere in memory, so the
        // gathering must not go on with a pointer into the old list.
        box.ResizeMaterials(64);
        sun.SetType(LightType::Point);
    };
    std::map<std::string, bool> isLitWhenFirstDrawn;
    for (const std::string name : {"A", "B"})
        journal.on[name + " Render"] = [&, name] { isLitWhenFirstDrawn[name] = device->state.lightEnabled[0]; };
    {
        const HearingScripts hearing;
        RenderFrame();
    }

    // A has the two materials that it had, the first with the two passes of the shader that stands in for a broken one.
    const Events events = journal.Take();
    EXPECT_THAT(events, testing::Contains(error));
    EXPECT_EQ(std::ranges::count(events, "A Render"), 3);
    // B was gathered while the sun was directional and keeps that light when it is drawn later. A
    // chooses its lights after the script has run and gets none. Handlers run once, so of A's
    // three draws only the first is sampled.
    EXPECT_EQ(isLitWhenFirstDrawn, (std::map<std::string, bool>{{"A", false}, {"B", true}}));
}

TEST_F(Drawing, NormalsAreNormalisedOnlyWhereTheMatrixScales)
{
    // A mesh renderer draws a copy with the scale baked in and its normals of unit length, under a matrix without
    // scale; a mesh drawn for one frame brings its matrix as it is. Drawing the same state twice spares the driver a
    // program.
    MakeCamera();
    Mesh& mesh = MakeTwoTriangles();
    mesh.SetNormals(std::vector<Vector3f>(4, {0, 0, -1}));
    Material& material = MakeMaterial("SubShader { Pass {} }");
    MeshRenderer& renderer = MakeMeshRenderer(mesh, material);
    Transform& transform = TransformOf(renderer);
    transform.SetPosition({0, 0, 5});

    const auto drawOnce = [&] {
        RenderFrame();
        const std::vector<RecordedDraw> draws = std::exchange(device->draws, {});
        // If there is not exactly one draw, the answer is Rescale, which none of the checks below
        // expects, so they fail without indexing an empty list.
        return draws.size() == 1 ? draws[0].state : RecordedState{.normalization = NormalizationMode::Rescale};
    };
    // The mirroring stays.
    std::map<bool, Winding> windings;
    for (const Vector3f& scale : {Vector3f(2, 2, 2), Vector3f(1, 3, 1), Vector3f(-2, 2, 2)}) {
        SCOPED_TRACE(scale.y);
        transform.SetLocalScale(scale);
        const RecordedState drawn = drawOnce();
        EXPECT_EQ(drawn.normalization, NormalizationMode::None);
        // The two scales that do not mirror share one entry and the mirroring one has the other.
        windings[scale.x < 0] = drawn.frontFace;
    }
    // Scaling by -2 along x turns the triangles' order of corners round, so the front face must be
    // the opposite one, or the mirrored mesh would show its back.
    EXPECT_NE(windings.at(true), windings.at(false));

    // With the component out of the way the one draw that drawOnce wants is that of the
    // intermediate renderer.
    renderer.SetEnabled(false);
    for (const float scale : {1.0f, 2.0f}) {
        const Matrix4x4f matrix = Matrix4x4f().SetTRS({0, 0, 5}, Quaternionf::kIdentity, Vector3f::kOne * scale);
        AddIntermediateRenderer(std::make_unique<IntermediateRenderer>(matrix, &mesh, &material, 0, false, false, 0),
                                nullptr);
        EXPECT_EQ(drawOnce().normalization, scale == 1 ? NormalizationMode::None : NormalizationMode::Normalize);
    }
}

// A draw like the one before sends its object and what the device does not filter; one that differs adds what differs.
TEST_F(Drawing, EqualDrawsSendTheSameCallsAndADifferentOneAddsItsDifference)
{
    constexpr uint32_t kUnlitLayer = 3;
    const FastPropertyName kColor("_Color");
    Light& sun = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    sun.SetType(LightType::Directional);
    sun.SetCullingMask(~(1u << kUnlitLayer));
    MakeCamera();
    // Newer materials are drawn first, so the one that differs is made before the one that the run shares.
    Material& unculled = MakeMaterial("SubShader { Pass { Material { Diffuse [_Color] } Lighting On Cull Off } }");
    // The colour is the same red as that of the shared material, so that Cull Off is the only
    // difference left.
    unculled.SetColor(kColor, {1, 0, 0, 1});
    Material& recoloured = MakeMaterial("SubShader { Pass { Material { Diffuse [_Color] } Lighting On } }");
    recoloured.SetColor(kColor, {0, 0, 1, 1});
    // It is made from the shader of the recoloured one, so those two differ by colour alone and
    // have the same pass.
    Material& shared = *Material::CreateMaterial(*recoloured.GetShader());
    shared.SetColor(kColor, {1, 0, 0, 1});
    const std::vector<std::string> kEqual = {"WorldMatrix",      "GpuPrograms", "Material", "ConstantColor",
                                             "TextureCombiners", "WorldMatrix", "Render"};
    // The calls of an equal draw with one more, sent after the one named.
    const auto addingAfter = [&](std::string_view before, std::string call) {
        std::vector<std::string> calls = kEqual;
        // The call goes after the first match, so LightEnabled comes after the first WorldMatrix
        // and not the second. The name must be in the list, as there is no place after its end.
        calls.insert(std::find(calls.begin(), calls.end(), before) + 1, std::move(call));
        return calls;
    };

    struct Case {
        std::string_view name;
        Material* material;
        bool isLit;
        std::vector<std::string> calls;
        ColorRGBA diffuse;
    };
    // Each case changes one thing in the last of four boxes. A new colour adds no call, because
    // Material is sent for an equal draw too, so there only the diffuse colour read from the
    // device tells the two apart.
    const Case cases[] = {
        {"same", &shared, true, kEqual, {1, 0, 0, 1}},
        {"material", &recoloured, true, kEqual, {0, 0, 1, 1}},
        {"pass", &unculled, true, addingAfter("GpuPrograms", "CullMode"), {1, 0, 0, 1}},
        {"light", &shared, false, addingAfter("WorldMatrix", "LightEnabled"), {1, 0, 0, 1}},
    };
    for (const Case& last : cases) {
        SCOPED_TRACE(last.name);
        std::vector<BoxRenderer*> boxes;
        for (int32_t i = 0; i < 4; ++i) {
            // The boxes stand at 10, 11, 12 and 13 and are expected from the nearest to the
            // farthest, which the check of the order makes sure of; otherwise the last box would
            // not be the one that differs.
            BoxRenderer& box = MakeBox(std::to_string(i), {0, 0, 10.0f + i});
            box.ResizeMaterials(1);
            box.SetMaterial(i < 3 ? &shared : last.material, 0);
            boxes.push_back(&box);
        }
        if (!last.isLit)
            boxes.back()->GetGameObject().SetLayer(kUnlitLayer);

        // Each object's calls end where it renders; the light calls that its setup counted are kept with them.
        std::vector<std::vector<std::string>> callsByObject;
        std::vector<StateChangeCount> lightsByObject;
        std::vector<ColorRGBA> diffuseByObject;
        std::vector<int32_t> order;
        for (int32_t i = 0; i < 4; ++i) {
            journal.on[std::to_string(i) + " Render"] = [&, i] {
                order.push_back(i);
                // Taking empties the list, so the calls found here were made since the object
                // before rendered. The counts of light changes are swapped out below for the same
                // reason.
                callsByObject.push_back(device->TakeCalls());
                callsByObject.back().push_back("Render");
                lightsByObject.push_back(std::exchange(device->GetStats().frame.lights, {}));
                diffuseByObject.push_back(device->state.material.diffuse);
            };
        }
        device->GetStats().statisticsEnabled = true;
        RenderFrame();
        device->GetStats().statisticsEnabled = false;
        // The checks below index by object, so the test has to stop here if one was not drawn.
        ASSERT_EQ(callsByObject.size(), 4u);
        EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));

        // The first box is left out, since what it sends depends on the state that the device had
        // before the frame.
        for (size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(callsByObject[i], kEqual) << i;
            EXPECT_EQ(lightsByObject[i].changes, 0) << i;
            EXPECT_EQ(lightsByObject[i].redundant, kMaxVertexLights) << i;
            EXPECT_EQ(diffuseByObject[i], ColorRGBA(1, 0, 0, 1)) << i;
        }
        EXPECT_EQ(callsByObject[3], last.calls);
        EXPECT_EQ(lightsByObject[3].changes + lightsByObject[3].redundant, kMaxVertexLights);
        // The lit cases repeat all lights and change none; the unlit box switches off the one that
        // was on.
        EXPECT_EQ(lightsByObject[3].changes == 0, last.isLit);
        EXPECT_EQ(diffuseByObject[3], last.diffuse);
        EXPECT_EQ(device->state.lightEnabled[0], last.isLit);

        for (BoxRenderer* box : boxes)
            DestroyObject(box->GetGameObjectPtr());
        // What the boxes heard and sent while they were destroyed must not count for the next
        // case.
        journal.Take();
        device->TakeCalls();
    }
}

// What a camera draws is what it culled: a move made meanwhile waits for its next cull.
TEST_F(Drawing, MeshMovedWhileItsCameraCullsIsDrawnWhereItWasCulled)
{
    MakeCamera();
    Mesh& mesh = MakeTwoTriangles();
    MeshRenderer& renderer = MakeMeshRenderer<Listener>(mesh, MakeMaterial("SubShader { Pass {} }"), "A");
    Transform& transform = TransformOf(renderer);

    transform.SetPosition({0, 0, 5});
    EXPECT_THAT(DrawOneAndTakeItsPlace(), IsNear(Vector3f{0, 0, -5}));
    // A move between two frames has to show at once. This proves that the stale place below comes
    // from the cull and not from a slot that is not updated.
    transform.SetPosition({1, 0, 5});
    EXPECT_THAT(DrawOneAndTakeItsPlace(), IsNear(Vector3f{1, 0, -5}));
    // The script runs when the mesh has been culled at x = 1, so this frame still draws it there
    // and the next one at 2.
    journal.on["A OnWillRenderObject"] = [&] { transform.SetPosition({2, 0, 5}); };
    EXPECT_THAT(DrawOneAndTakeItsPlace(), IsNear(Vector3f{1, 0, -5}));
    EXPECT_THAT(DrawOneAndTakeItsPlace(), IsNear(Vector3f{2, 0, -5}));
}

// A transform written without a message after a move, its own or one that it hangs from, is drawn as the next cull
// finds it, although the move brought its slot up to date.
TEST_F(Drawing, MeshWrittenWithoutAMessageAfterAMoveIsDrawnWhereItWasWritten)
{
    MakeCamera();
    MeshRenderer& renderer = MakeMeshRenderer(MakeTwoTriangles(), MakeMaterial("SubShader { Pass {} }"));
    Transform& transform = TransformOf(renderer);
    Transform& parent = *MakeGameObject<Transform>("Parent").QueryComponent<Transform>();
    transform.SetParent(&parent);
    // Either write ends at x = 2: the first puts the mesh there, the second shifts its parent by 1
    // while the mesh stands at 1.
    const std::function<void()> silentWrites[] = {
        [&] { transform.SetPositionNoNotify({2, 0, 5}); },
        [&] { parent.SetLocalPositionNoNotify({1, 0, 0}); },
    };

    for (const std::function<void()>& writeSilently : silentWrites) {
        // The parent is put back first. SetPosition works in the world, and moving the parent
        // afterwards would carry the mesh along.
        parent.SetLocalPosition({0, 0, 0});
        transform.SetPosition({0, 0, 5});
        EXPECT_THAT(DrawOneAndTakeItsPlace(), IsNear(Vector3f{0, 0, -5}));
        // This move is announced and updates the slot to x = 1. A cull that then took the slot as
        // current would draw at 1 and not at 2.
        transform.SetPosition({1, 0, 5});
        writeSilently();
        EXPECT_THAT(DrawOneAndTakeItsPlace(), IsNear(Vector3f{2, 0, -5}));
    }
}

// A move between culls brings the slot up to date at once, with the bits that the cull would have given it.
TEST_F(Drawing, MeshMovedBetweenCullsHasTheSlotThatItsCullWouldMake)
{
    Camera& camera = MakeCamera();
    MeshRenderer& renderer = MakeMeshRenderer(MakeTwoTriangles(), MakeMaterial("SubShader { Pass {} }"));
    Transform& transform = TransformOf(renderer);
    Transform& parent = *MakeGameObject<Transform>("Parent").QueryComponent<Transform>();
    // Turned parents and children give matrices whose values are rounded, so a slot worked out by
    // other steps than the cull's would differ in its last bits.
    parent.SetLocalTRS({0.3f, -0.2f, 6}, {0.1f, 0.7f, -0.2f, 0.6f}, {1, 1, 1});
    transform.SetParent(&parent, false);

    for (const Vector3f& scale : {Vector3f(1, 1, 1), Vector3f(2, 2, 2), Vector3f(1, 3, 0.5f), Vector3f(-1, 2, 2)}) {
        SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
        transform.SetLocalTRS({0.2f, 0.1f, -0.3f}, {0.3f, -0.1f, 0.2f, 0.9f}, scale);
        // The renderer has to be brought up to date first, so that the cull puts it in the list
        // with the scale of this round.
        Renderer::UpdateAllRenderers();
        camera.Cull(false);
        ASSERT_EQ(camera.GetVisibleList().size(), 1u);
        // No cull follows this turn, so the slot read below can hold it only if the move itself
        // wrote it.
        transform.SetLocalRotation({-0.4f, 0.2f, 0.1f, 0.8f});

        const SceneSlot& slot = *camera.GetVisibleList()[0];
        SceneSlot culled;
        // Fills a slot afresh, with all parts asked for, to stand for what the next cull would
        // make.
        renderer.UpdateTransformInfo(culled, TransformInfo::All);
        EXPECT_THAT(slot.matrix, IsBitForBit(culled.matrix));
        EXPECT_THAT(slot.localAABB, IsBitForBit(culled.localAABB));
        EXPECT_THAT(slot.worldAABB, IsBitForBit(renderer.GetWorldAABB()));
        EXPECT_EQ(slot.transformType, culled.transformType);
    }
}

// A component's matrix has no scale and takes the cheap inverse; a mesh drawn for one frame may scale or mirror, and
// its programs must read the true inverse of what it brought.
TEST_F(Drawing, ProgramsReadTheObjectsSpaceAndItsInverse)
{
    // None of the coordinates is zero, so a wrong axis or sign in the inverse shows in the
    // camera's place as well.
    const Vector3f kCameraPosition(1, 2, -3);
    TransformOf(MakeCamera()).SetPosition(kCameraPosition);
    Mesh& mesh = MakeTwoTriangles();
    // Each matrix takes four registers, from 0 and from 4, and the camera's place in the object's
    // space goes into register 8.
    Material& material = MakeMaterial(R"(SubShader { Pass { Program "" { SubProgram "opengl " {
        Matrix 0, [_Object2World] Matrix 4, [_World2Object] Local 8, [_ObjectSpaceCameraPos] "!!ARBvp1.0 space" } } } })");
    MeshRenderer& renderer = MakeMeshRenderer(mesh, material);
    Transform& transform = TransformOf(renderer);
    const Quaternionf rotation = EulerToQuaternion({0.3f, -1.1f, 0.7f});

    const struct {
        const char* name;
        bool isComponent;
        Vector3f scale;
    } cases[] = {
        {"component", true, {1, 1, 1}},
        {"component that scales and mirrors", true, {2, -1, 3}},
        {"mesh that scales", false, {2, 1, 3}},
        {"mesh that mirrors", false, {-2, 1, 1}},
    };
    for (const auto& [name, isComponent, scale] : cases) {
        SCOPED_TRACE(name);
        Matrix4x4f objectToWorld = Matrix4x4f().SetTRS({0.5f, -1, 10}, rotation, scale);
        // Either the component or the intermediate renderer draws, not both, so that there is one
        // draw to look at.
        renderer.SetEnabled(isComponent);
        if (isComponent) {
            transform.SetPosition({0.5f, -1, 10});
            transform.SetRotation(rotation);
            transform.SetLocalScale(scale);
            // The scale of a component is baked into the copy of its mesh, so its programs must
            // read the matrix without it. The intermediate renderer keeps the scaled matrix made
            // above.
            objectToWorld = transform.GetLocalToWorldMatrixNoScale();
        } else {
            AddIntermediateRenderer(
                std::make_unique<IntermediateRenderer>(objectToWorld, &mesh, &material, 0, false, false, 0), nullptr);
        }
        RenderFrame();
        const std::vector<RecordedDraw> draws = std::exchange(device->draws, {});
        ASSERT_EQ(draws.size(), 1u);

        Matrix4x4f worldToObject;
        // The expected inverse is worked out in full. Transposing the turned part would do for a
        // matrix without scale, but an axis scaled by 2 would come back as 2 where the inverse has
        // 1/2.
        ASSERT_TRUE(InvertMatrix4x4(objectToWorld, worldToObject));
        const RecordedProgram& program = draws[0].state.vertexProgram;
        EXPECT_THAT(program.matrices.at(0), IsNear(objectToWorld));
        EXPECT_THAT(program.matrices.at(4), IsNear(worldToObject));
        // The camera's place is taken through the same inverse, and as a point it has 1 as its
        // last component.
        EXPECT_THAT(program.vectors.at(8), IsNear(Vector4f(worldToObject.MultiplyPoint3(kCameraPosition), 1)));
    }
}

TEST_F(DrawingFromTheTop, ScreenIsFlippedAndShiftedByHalfAPixel)
{
    // The screen is 480 high, so a rectangle 50 high at the bottom begins at 480 - 50 = 430 from
    // the top.
    EXPECT_EQ(FlipScreenRectIfNeeded({0, 0, 100, 50}), (DeviceRect{0, 430, 100, 50}));
    // A negative height reaches from 100 down to 50. It is turned the right way up first, so its
    // top is 480 - 100 = 380 and its height 50.
    EXPECT_EQ(FlipScreenRectIfNeeded({0, 100, 100, -50}), (DeviceRect{0, 380, 100, 50}));

    // Half a pixel is 1/640 by 1/480 of clip space.
    const auto corner = [this] { return device->state.projection.MultiplyPoint3({}); };
    MakeCamera().StandaloneSetup();
    LoadOrthoUnit();
    EXPECT_NEAR(corner().x, -1 - 1 / 640.0f, 1e-5f);
    EXPECT_NEAR(corner().y, -1 + 1 / 480.0f, 1e-5f);
    for (const bool invertY : {false, true}) {
        LoadPixelMatrix({0, 0, 640, 480}, true, invertY);
        EXPECT_NEAR(corner().x, -1 - 1 / 640.0f, 1e-5f);
        // Inverting y turns the vertical shift round, from -1 + 1/480 to -1 - 1/480, while the
        // horizontal one stays.
        EXPECT_NEAR(corner().y, -1 + (invertY ? -1 : 1) / 480.0f, 1e-5f);
    }

    RenderTexture::SetActive(&MakeTarget(64, 64));
    // With a render texture active the rectangle stays as it is; flipped within the 64 rows it
    // would begin at 59.
    EXPECT_EQ(FlipScreenRectIfNeeded({0, 0, 10, 5}), (DeviceRect{0, 0, 10, 5}));
}

} // namespace
} // namespace Vorna
