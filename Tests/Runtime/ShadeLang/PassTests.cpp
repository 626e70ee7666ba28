/*
 * Checks what a pass sends to the device, which vertex channels it asks for and how it reads its
 * tags. Tests edit the pass through `state`, put property values into the material or global
 * sheets, call Prepare and then Apply, and compare the device's recorded state. Much of this
 * concerns skipped work: Apply leaves out state that the device already holds, so the tests change
 * one thing at a time and check that it is sent again. Prepare also decides whether the hardware
 * can run the pass.
 */
#include "Runtime/ShadeLang/Errors.h"
#include "Tests/Runtime/ShadeLang/ModelFixture.h"

namespace Vorna::ShadeLang {
namespace {

using testing::ElementsAre;

class Passes : public ModelFixture {
protected:
    /// The targets that the pass feeds once it has worked out its channels.
    std::vector<VertexTarget> GetFedTargets()
    {
        // AddChannels adds the pass's needs to a set owned by the caller, so an empty one shows
        // what this pass alone contributes.
        ChannelAssigns channels;
        bool usesGrabPass = false;
        pass.AddChannels(channels, usesGrabPass);
        std::vector<VertexTarget> targets;
        channels.ForEachBinding([&](VertexChannel, VertexTarget target) { targets.push_back(target); });
        return targets;
    }

    void AddStagesWithTexGen(std::initializer_list<TexGenMode> modes)
    {
        for (const TexGenMode mode : modes) {
            // The name comes from the mode, so a mode listed twice gives two stages that share one
            // declared texture.
            const FastPropertyName name("_TexGen" + IntToString(ToUnderlying(mode)));
            material.DeclareTexture(name, {.texGen = mode});
            AddStage(pass, name);
        }
    }

    Pass pass;
    // Both references stay live: writing to `state` edits the pass itself, and `sent` shows the
    // device after the latest call.
    RenderState& state = pass.GetRenderState();
    const RecordedState& sent = device->state;
};

TEST_F(Passes, SendTheirStateWithTheValuesOfTheCurrentMaterial)
{
    state = {.depthTest = CompareFunction::Less,
             .depthWrite = DepthWriteMode::Off,
             .offsetFactor = -1.0f,
             .offsetUnits = FloatRef(kAmount),
             .colorMask = ColorWriteMask::RGB,
             .alphaTest = CompareFunction::Greater,
             .alphaReference = FloatRef(kAmount),
             .cull = CullMode::Front,
             .sourceBlend = BlendFactor::SrcAlpha,
             .destinationBlend = BlendFactor::One,
             .constantColor = {1.0f, 0.0f, 0.0f, FloatRef(kAmount)},
             .material = {.diffuse = VectorRef(kColor)}};
    material.SetFloat(kAmount, 0.5f);
    material.SetVector(kColor, {0, 1, 0, 1});
    ASSERT_TRUE(pass.Prepare());
    EXPECT_TRUE(pass.Apply());
    EXPECT_EQ(GetCurrentPass(), &pass);
    EXPECT_EQ(sent.depthTest, CompareFunction::Less);
    EXPECT_FALSE(sent.depthWrite);
    EXPECT_EQ(sent.polygonOffset, (PolygonOffset{-1, 0.5f}));
    EXPECT_EQ(sent.colorWriteMask, ColorWriteMask::RGB);
    EXPECT_EQ(sent.alphaReference, 0.5f);
    EXPECT_EQ(sent.cullMode, CullMode::Front);
    EXPECT_EQ(sent.sourceBlend, BlendFactor::SrcAlpha);
    EXPECT_EQ(sent.constantColor, ColorRGBA(1, 0, 0, 0.5f));
    // Material colours are withheld while lighting is off. Switching it on below makes the next
    // Apply send them, without another Prepare.
    EXPECT_THAT(device->TakeCalls(), testing::Not(testing::Contains("Material")));

    state.lighting = true;
    pass.Apply();
    EXPECT_EQ(sent.material.diffuse, ColorRGBA(0, 1, 0, 1));
}

TEST_F(Passes, TakeTheFogModeFromAPropertyAndLeaveWhatIsMaskedOut)
{
    state.fog = {.mode = std::nullopt, .modeValue = FloatRef(kAmount)};
    ASSERT_TRUE(pass.Prepare());
    using enum FogMode;
    // The value is cut to a whole number, so 2.9 selects mode 2, Exp. Numbers outside the range
    // and NaN mean Off. Exp2 comes last because the next part expects to find it still on the
    // device.
    for (const auto& [value, mode] :
         {std::pair{2.9f, Exp}, {7.f, Off}, {1.f, Linear}, {-1.f, Off}, {NAN, Off}, {3.f, Exp2}}) {
        globals.SetFloat(kAmount, value);
        pass.Apply();
        EXPECT_EQ(sent.fog.mode, mode) << value;
    }

    state = {.colorMask = ColorWriteMask::None};
    // With these bits cleared, Apply leaves fog and colour mask as the device has them, although
    // the new state asks for Off and None. Once the bits are back, the same state is sent.
    ClearPassStateMaskBits(PassStateMask::Fog | PassStateMask::ColorMask);
    pass.Apply();
    EXPECT_EQ(sent.fog.mode, Exp2);
    EXPECT_EQ(sent.colorWriteMask, ColorWriteMask::All);
    SetPassStateMaskBits(PassStateMask::Fog | PassStateMask::ColorMask);
    pass.Apply();
    EXPECT_EQ(sent.fog.mode, Off);
    EXPECT_EQ(sent.colorWriteMask, ColorWriteMask::None);
}

TEST_F(Passes, SendTheValuesThatTheSheetsHaveNowAfterAnyChange)
{
    // The alpha of the constant colour comes from a float, the rest from a vector.
    state.constantColor = {FloatRef(kAmount), 0.0f, 0.0f, 1.0f};
    // Red of the constant colour follows _Amount, while the blend colour takes its four components
    // from _Color. The loop below compares these.
    state.blendColor = VectorRef(kColor);
    ASSERT_TRUE(pass.Prepare());
    BuiltinPropertySheet light;
    PropertySheet other;
    // The steps build on each other. The material beats the light sheet, which beats the global
    // one. Setting component 1 of a vector that the material lacks starts from zeros and hides the
    // light's 3s, giving {0, 4, 0, 0}. Lerp counts the vector missing from `other` as zero, so
    // half of 4 leaves 2. Making `other` current uncovers the light again, and clearing it
    // uncovers the global 1.
    const struct {
        const char* change;
        std::function<void()> make;
        float amount;
        Vector4f color;
    } steps[] = {
        {"global",
         [&] {
             globals.SetFloat(kAmount, 1);
             globals.SetVector(kColor, {1, 1, 1, 1});
         },
         1,
         {1, 1, 1, 1}},
        {"material", [&] { material.SetFloat(kAmount, 2); }, 2, {1, 1, 1, 1}},
        {"light",
         [&] {
             light.SetVector(kColor, {3, 3, 3, 3});
             SetGlobalProperties(PropertyLevel::Light, &light);
         },
         2,
         {3, 3, 3, 3}},
        {"component", [&] { material.SetVectorComponent(kColor, 1, 4); }, 2, {0, 4, 0, 0}},
        {"merge",
         [&] {
             other.SetFloat(kAmount, 5);
             material.AddProperties(other, Overwrite::Yes);
         },
         5,
         {0, 4, 0, 0}},
        {"blend", [&] { material.Lerp(material, other, 0.5f); }, 5, {0, 2, 0, 0}},
        {"sheet", [&] { shader.SetCurrentSheet(&other); }, 5, {3, 3, 3, 3}},
        {"clear", [&] { other.Clear(); }, 1, {3, 3, 3, 3}},
        {"no light", [&] { SetGlobalProperties(PropertyLevel::Light, nullptr); }, 1, {1, 1, 1, 1}},
        {"sign",
         [&] {
             // Zero is sent first, because 0 == -0 holds: a check for changes by plain comparison
             // would miss the new sign, as would EXPECT_EQ without signbit.
             globals.SetFloat(kAmount, 0);
             pass.Apply();
             globals.SetFloat(kAmount, -0.0f);
         },
         -0.0f,
         {1, 1, 1, 1}},
    };
    for (const auto& [change, make, amount, color] : steps) {
        make();
        pass.Apply();
        EXPECT_EQ(sent.constantColor.r, amount) << change;
        EXPECT_EQ(std::signbit(sent.constantColor.r), std::signbit(amount)) << change;
        EXPECT_EQ(sent.blendColor, ColorRGBA(color)) << change;
    }
}

TEST_F(Passes, SendTheirStateAgainOnceTheDeviceHoldsItNoLonger)
{
    using enum BlendFactor;
    state = {.colorMask = ColorWriteMask::RGB,
             .alphaTest = CompareFunction::Greater,
             .alphaReference = FloatRef(kAmount),
             .sourceBlend = SrcOverride,
             .destinationBlend = DstOverride};
    material.SetFloat(kAmount, 0.5f);
    ASSERT_TRUE(pass.Prepare());
    Pass other;
    other.GetRenderState().cull = CullMode::Front;
    ASSERT_TRUE(other.Prepare());
    pass.Apply();

    // Each step makes the device or the pass differ from what was last sent. The first Apply
    // afterwards must correct that, and the second must send just the three calls that are
    // repeated regardless. Earlier steps stay in force, so the order of the table counts.
    const struct {
        const char* change;
        std::function<void()> make;
        std::function<bool()> isSent;
    } steps[] = {
        {"cull mode", [&] { device->SetCullMode(CullMode::Off); }, [&] { return sent.cullMode == CullMode::Back; }},
        {"another pass", [&] { other.Apply(); }, [&] { return sent.cullMode == CullMode::Back; }},
        {"invalidated", [&] { device->InvalidateState(); }, [&] { return sent.cullMode == CullMode::Back; }},
        {"value", [&] { material.SetFloat(kAmount, 0.75f); }, [&] { return sent.alphaReference == 0.75f; }},
        {"blend override", [&] { device->SetBlendOverride(SrcAlpha, One); },
         [&] { return sent.blending && sent.sourceBlend == SrcAlpha; }},
        {"depth-write override", [&] { device->SetDepthWriteOverride(false); }, [&] { return !sent.depthWrite; }},
        {"polygon offset", [&] { device->SetGlobalPolygonOffset({-1, -2}); },
         [&] { return sent.polygonOffset == PolygonOffset{-1, -2}; }},
        {"mask",
         [&] {
             // The Apply in between runs with the colour mask masked out. It must not mark RGB as
             // sent, or the device would keep None after the bit returns.
             ClearPassStateMaskBits(PassStateMask::ColorMask);
             device->SetColorWriteMask(ColorWriteMask::None);
             pass.Apply();
             SetPassStateMaskBits(PassStateMask::ColorMask);
         },
         [&] { return sent.colorWriteMask == ColorWriteMask::RGB; }},
        {"own setting", [&] { state.depthTest = CompareFunction::Always; },
         [&] { return sent.depthTest == CompareFunction::Always; }},
    };
    for (const auto& [change, make, isSent] : steps) {
        make();
        pass.Apply();
        EXPECT_TRUE(isSent()) << change;
        device->TakeCalls();
        pass.Apply();
        EXPECT_THAT(device->TakeCalls(), ElementsAre("GpuPrograms", "ConstantColor", "TextureCombiners")) << change;
    }
}

TEST_F(Passes, SendTheStateThatTheyHaveNowToADeviceThatHeldAnEarlierOne)
{
    RecordingDevice second(RendererKind::OpenGL);
    // The state reaches `device` with its default culling, changes, and is then sent to `second`.
    // The last call must still update `device`; remembering merely that the current state was sent
    // somewhere would skip it.
    state.Apply(*device, false);
    state.cull = CullMode::Front;
    state.Apply(second, false);
    state.Apply(*device, false);
    EXPECT_EQ(sent.cullMode, CullMode::Front);
}

TEST_F(Passes, SendBuiltinVectorsAsTheyAreForEachObject)
{
    state.constantColor = VectorRef(GetBuiltinName(BuiltinVector::PPLAmbient));
    ASSERT_TRUE(pass.Prepare());
    for (const float red : {0.25f, 0.5f}) {
        // Changed between two calls of Apply without another Prepare, as happens from object to
        // object, so a value remembered from the first round would show.
        globals.SetBuiltinVector(BuiltinVector::PPLAmbient, {red, 0, 0, 1});
        pass.Apply();
        EXPECT_EQ(sent.constantColor, ColorRGBA(red, 0, 0, 1));
    }
}

TEST_F(Passes, StartTheirStagesAfterTheTexturesOfTheFragmentProgram)
{
    FakeTexture first(1), second(2);
    const FastPropertyName detail("_Detail");
    material.SetTexture(kMainTex, &first);
    material.SetTexture(detail, &second);
    SubProgram fragment = MakeVariant("!!ARBfp1.0");
    // The program's texture takes unit 0 and pushes the first stage to unit 1. The second pass has
    // no program, so its stages begin at unit 0 again, even right after a pass that shifted them.
    fragment.GetParameters().AddTextureParam("_Detail", -1);
    pass.SetProgram(MakeProgram({fragment}));
    Pass fixedFunction;
    for (Pass* each : {&pass, &fixedFunction}) {
        AddStage(*each, kMainTex);
        AddStage(*each, kMainTex);
        ASSERT_TRUE(each->Prepare());
    }

    pass.Apply();
    EXPECT_EQ(sent.units[0].texture, TextureID{2});
    EXPECT_EQ(sent.units[1].texture, TextureID{1});
    fixedFunction.Apply();
    EXPECT_EQ(sent.units[0].texture, TextureID{1});
}

TEST_F(Passes, CannotRunWithoutWhatTheyNeedOfTheHardware)
{
    material.DeclareTexture(kMainTex, {.dimension = TextureDimension::Cube});
    // Pairs a capability with a setting that depends on it. Prepare must fail without the
    // capability and succeed with it, and since `true` comes last, a row leaves its capability
    // switched on for the next.
    const std::pair<bool GraphicsCaps::*, void (*)(Pass&)> needs[] = {
        {&GraphicsCaps::hasBlendColor, [](Pass& p) { p.GetRenderState().sourceBlend = BlendFactor::ConstantAlpha; }},
        {&GraphicsCaps::hasBlendSquare, [](Pass& p) { p.GetRenderState().destinationBlend = BlendFactor::DstColor; }},
        {&GraphicsCaps::hasCubeMaps, [](Pass& p) { AddStage(p, kMainTex); }},
        {&GraphicsCaps::hasProjectedTextures, [](Pass& p) { AddStage(p, FastPropertyName("_LightTextureB0")); }},
        {&GraphicsCaps::hasVertexPrograms, [](Pass& p) { p.SetProgram(MakeProgram({MakeVariant("!!ARBvp1.0")})); }},
    };
    for (const auto& [capability, use] : needs) {
        for (const bool present : {false, true}) {
            GetGraphicsCaps().*capability = present;
            Pass needy;
            use(needy);
            EXPECT_EQ(needy.Prepare(), present);
        }
    }
}

TEST_F(Passes, DeriveTheirChannelsFromStateAndTextures)
{
    state.colorMaterial = ColorMaterialMode::Diffuse;
    // Stage 0 generates its coordinates from the position and stage 2 from the normal, so neither
    // gets a texture coordinate, but the sphere map adds Normal. Stage 3 has an undeclared texture
    // and is fed from the mesh. Color comes from the colour material.
    AddStagesWithTexGen({TexGenMode::ObjectLinear, TexGenMode::EyeLinear, TexGenMode::SphereMap});
    AddStage(pass, FastPropertyName("_Undeclared"));
    EXPECT_THAT(GetFedTargets(), ElementsAre(VertexTarget::Vertex, VertexTarget::Color, VertexTarget::Normal,
                                             TexCoordTarget(1), TexCoordTarget(3)));
}

TEST_F(Passes, SpreadAnExplicitBindingOverTheStagesThatReadTheMesh)
{
    ChannelAssigns bindings;
    // An explicit binding replaces the derived channels: no Vertex or Normal is added.
    // AllTexCoords becomes one target per stage that reads mesh coordinates, which leaves out
    // stage 1 with its sphere map.
    bindings.Bind(VertexChannel::TexCoord1, VertexTarget::AllTexCoords);
    pass.AddBindings(bindings);
    AddStagesWithTexGen({TexGenMode::None, TexGenMode::SphereMap, TexGenMode::None});
    EXPECT_THAT(GetFedTargets(), ElementsAre(TexCoordTarget(0), TexCoordTarget(2)));
    EXPECT_EQ(pass.GetChannels().GetSource(TexCoordTarget(2)), VertexChannel::TexCoord1);
}

TEST_F(Passes, NeverFeedTextureCoordinatesToGenericAttributes)
{
    SubProgram fragment = MakeVariant("!!ARBfp1.0");
    // Ten textures ask for ten coordinate sets, but there are targets for eight, 0 to 7. Counting
    // on would run into the targets behind TexCoord7.
    for (int32_t i = 0; i < 10; ++i)
        fragment.GetParameters().AddTextureParam("_MainTex", -1);
    pass.SetProgram(MakeProgram({fragment}));
    EXPECT_EQ(GetFedTargets().back(), VertexTarget::TexCoord7);
}

TEST_F(Passes, DecodeTheirTags)
{
    // The last number is a bit set of accepted light texture counts: no tag gives 7, which is 0, 1
    // and 2, while "02" gives 1 + 4 = 5. Values ignore case, and an unknown option is skipped
    // silently. An unknown light mode or count is logged and falls back to VertexOnly or 0.
    const struct {
        TagMap tags;
        PassTags expected;
        std::vector<std::string> messages;
    } cases[] = {
        {{}, {PassOptions::None, LightMode::VertexOrNone, 7}, {}},
        {{{"LightMode", "pixelonly"}, {"LightTexCount", "02"}, {"RequireOptions", "a softvegetation"}},
         {PassOptions::SoftVegetation, LightMode::PixelOnly, 5},
         {}},
        {{{"LightMode", "Pixel Only"}, {"LightTexCount", "3"}},
         {PassOptions::None, LightMode::VertexOnly, 0},
         {"Invalid lightMode: Pixel Only", "Invalid character in LightTexCount - must be 0, 1, or 2"}},
    };
    for (const auto& [tags, expected, messages] : cases) {
        EXPECT_EQ(PassTags::Parse(tags), expected);
        EXPECT_EQ(log.Take(), messages);
    }
}

TEST_F(Passes, InheritTagsThatBeatTheirOwnButNoName)
{
    pass.SetName("Base");
    pass.MergeTags({{"LightMode", "Always"}});
    const std::shared_ptr<Pass> clone = pass.Clone();
    // The inherited tag stays, because merging keeps a tag that is already present, whatever its
    // case. ParseTags has to follow, since GetLightMode reports the parsed result.
    clone->MergeTags({{"LIGHTMODE", "Pixel"}});
    clone->ParseTags();
    EXPECT_EQ(clone->GetLightMode(), LightMode::Always);
    EXPECT_EQ(pass.GetName(), "BASE");
    EXPECT_EQ(clone->GetName(), "");
}

TEST_F(Passes, WithABadBindingMarkTheParseAsFailed)
{
    // The flag is shared by the whole library, so an error from an earlier test must be cleared
    // first. The message names the source channel but prints the target as its number, 5 for
    // TexCoord0.
    ClearErrorsFlag();
    ChannelAssigns().Bind(VertexChannel::Normal, VertexTarget::TexCoord0);
    EXPECT_TRUE(HaveErrorsOccurred());
    EXPECT_THAT(log.Take(), ElementsAre("ShadeLang error: Invalid channel binding (NORMAL to 5)"));
}

} // namespace
} // namespace Vorna::ShadeLang
