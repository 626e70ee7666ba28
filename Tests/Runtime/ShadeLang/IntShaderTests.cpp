/*
 * Checks how a parsed shader is made ready and applied. PostParse expands placeholder passes,
 * drops subshaders that can't run and takes over those of a fallback; ApplyShaderPass then picks a
 * pass by subshader and pass index. Tests build shaders by hand, and the order matters: subshaders
 * and the fallback name first, then PostParse, then applying. Results are read from the recording
 * device, the log and the current shader.
 */
#include "Runtime/ShadeLang/SpecialPasses.h"
#include "Tests/Runtime/ShadeLang/ModelFixture.h"

namespace Vorna::ShadeLang {
namespace {

using testing::ElementsAre;

// The returned reference is to the subshader object, not to its slot in the list, so it stays
// usable when PostParse removes a subshader in front of it.
SubShader& AddSubShader(IntShader& shader, const PassList& passes, const TagMap& tags = {})
{
    auto subShader = std::make_unique<SubShader>(GetDefaultPassState());
    subShader->MergeTags(tags);
    for (const auto& pass : passes)
        subShader->AddPass(pass);
    shader.AddSubShader(std::move(subShader));
    return *shader.GetSubShaders().back();
}

// One string serves as both pass name and LightMode tag, so a test can set the mode and later look
// the pass up by name. Tests put BROKEN in the program text to get a pass that can't run.
std::shared_ptr<Pass> MakePass(std::string_view programText = "!!ARBvp1.0", const std::string& lightMode = "Always")
{
    auto pass = std::make_shared<Pass>();
    pass->SetName(lightMode);
    pass->MergeTags({{"LightMode", lightMode}});
    pass->SetProgram(MakeProgram({MakeVariant(programText)}));
    return pass;
}

// Stands for a pass that refers to others: resolving it yields `meaning`. Prepare fails, so a
// placeholder left unexpanded would count as a pass that can't run.
struct Placeholder final : Pass {
    explicit Placeholder(PassList passes) : meaning(std::move(passes)) {}
    bool Prepare() override { return false; }
    bool ResolveUsePass(PassList& passes, ShaderDependencies&) override
    {
        passes = meaning;
        return true;
    }

    PassList meaning;
};

class ParsedShader : public ModelFixture {
protected:
    ParsedShader()
    {
        shader.SetName("Test");
        SetShaderFinder(
            [](std::string_view name) { return name == "Other" ? FoundShader{other.get(), 42} : FoundShader{}; });
    }
    ~ParsedShader() override
    {
        SetShaderFinder(nullptr);
        SetSpecialPassHost(nullptr);
        // Being static, it would otherwise outlive the library, which the base class shuts down
        // after this body.
        other.reset();
    }

    // The shader that the finder returns for the name Other, with ID 42. It is static because the
    // finder lambda captures nothing.
    static inline std::unique_ptr<IntShader> other;
};

TEST_F(ParsedShader, ChoosesItsSubShaderByLevelOfDetailAndReadsItsTags)
{
    AddSubShader(shader, {MakePass("!!ARBvp1.0", "Pixel")}, {{"IgnoreProjector", "True"}}).SetLOD(300);
    AddSubShader(shader, {MakePass()}, {{"Queue", "Transparent+1"}}).SetLOD(200);
    AddSubShader(shader, {MakePass()}, {{"Queue", "Late"}}).SetLOD(100);
    shader.PostParse();
    shader.SelectActiveSubShader();
    EXPECT_TRUE(shader.IsPixelLit() && shader.IgnoresProjectors());
    // With true, the search stops at the active subshader, which has no Queue tag. With false, it
    // goes on to the second one.
    EXPECT_EQ(shader.GetTag("QUEUE", true, "none"), "none");
    EXPECT_EQ(shader.GetTag("QUEUE", false, "none"), "Transparent+1");

    // The shader's own limit of 200 beats the global 50, so the second subshader is chosen and its
    // queue is 3000 + 1.
    SetGlobalMaximumLOD(50);
    shader.SetMaximumLOD(200);
    EXPECT_EQ(shader.GetRenderQueue(), 3001);
    EXPECT_FALSE(shader.IsPixelLit() || shader.IgnoresProjectors());

    shader.SetMaximumLOD(IntShader::kUseGlobalLOD);
    // No subshader is at or below the global 50, so the last one serves. Its queue name is
    // unknown, which is logged and read as 2000.
    EXPECT_EQ(shader.GetActiveSubShaderIndex(), 2);
    EXPECT_EQ(shader.GetRenderQueue(), 2000);
    EXPECT_THAT(log.Take(), ElementsAre("Undefined Queue: 'Late'"));
}

TEST(RenderQueue, IsANameWithAnOptionalOffset)
{
    // A name must come first, in any case of letters. The offset may follow a sign or a space,
    // text after its digits is ignored, and too large a number stops at INT32_MAX. A sign without
    // digits, or a bare number, gives no queue.
    const std::pair<std::string_view, std::optional<int32_t>> cases[] = {
        {"geometry", 2000}, {"Background-10", 990}, {"Overlay 5x", 4005}, {"Overlay+99999999999", INT32_MAX},
        {"OverlayX", {}},   {"Overlay+", {}},       {"3000", {}},         {"", {}},
    };
    for (const auto& [text, queue] : cases)
        EXPECT_EQ(ParseRenderQueue(text), queue) << text;
}

TEST_F(ParsedShader, DropsSubShadersThatCannotRunButOnlyThePassForShadows)
{
    AddSubShader(shader, {MakePass(), MakePass("!!ARBvp1.0 BROKEN")});
    // A shadow caster that can't run leaves the list of passes, yet its subshader stays and lookup
    // by name still finds it. Names are stored in upper case and the lookup is exact, so the
    // mixed-case spelling finds nothing.
    const auto caster = MakePass("!!ARBvp1.0 BROKEN", "ShadowCaster");
    const auto ordinary = MakePass();
    const SubShader& kept = AddSubShader(shader, {caster, ordinary});
    shader.PostParse();
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    EXPECT_THAT(kept.GetPasses(), ElementsAre(ordinary));
    EXPECT_THAT(kept.FindPassesByName("SHADOWCASTER"), ElementsAre(caster));
    EXPECT_THAT(kept.FindPassesByName("ShadowCaster"), testing::IsEmpty());

    EXPECT_TRUE(ApplyShaderPass(shader, 0, 0));
    for (const auto& [subShader, pass] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
        EXPECT_FALSE(ApplyShaderPass(shader, subShader, pass));
}

TEST_F(ParsedShader, ExpandsPlaceholdersInPlaceAndFailsOnOneThatMeansNothing)
{
    const auto a = MakePass(), b = MakePass(), c = MakePass();
    // This placeholder resolves to no passes, which drops the whole subshader although `c` could
    // run.
    AddSubShader(shader, {std::make_shared<Placeholder>(PassList{}), c});
    AddSubShader(shader, {std::make_shared<Placeholder>(PassList{a, b}), c});
    shader.PostParse();
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    EXPECT_THAT(shader.GetSubShader(0).GetPasses(), ElementsAre(a, b, c));
}

TEST_F(ParsedShader, KeepsItsFallbacksProgramsAfterThatShaderIsGone)
{
    other = std::make_unique<IntShader>();
    AddSubShader(*other, {MakePass("!!ARBvp1.0 fallback")});
    other->PostParse();
    AddSubShader(shader, {MakePass("!!ARBvp1.0 BROKEN")});
    shader.SetFallbackName("Other");
    shader.PostParse();
    // Makes `other` current, so that destroying it has to clear the current shader and channels.
    // `shader` keeps working, as it shares the passes it took over in PostParse.
    ApplyShaderPass(*other, 0, 0);
    other.reset();
    EXPECT_EQ(GetCurrentShader(), nullptr);
    EXPECT_TRUE(GetCurrentChannels().IsEmpty());

    EXPECT_THAT(shader.GetDependencies(), ElementsAre(42));
    EXPECT_TRUE(ApplyShaderPass(shader, 0, 0));
    EXPECT_EQ(device->state.vertexProgram.text, "!!ARBvp1.0 fallback");
    EXPECT_TRUE(GetCurrentChannels().IsBound(VertexTarget::Vertex));
}

TEST_F(ParsedShader, PrintsConflictingDeclarationsAndAMissingFallback)
{
    // The first declaration of a name wins: _Color stays a vector and _Amount keeps 3. Of the two
    // conflicts, the one on _Color is printed.
    const PropertyDeclarations declarations = {
        {.name = kColor, .kind = PropertyKind::Color, .vector = {1, 2, 3, 4}},
        {.name = kColor, .kind = PropertyKind::Float},
        {.name = kAmount, .kind = PropertyKind::Range, .number = 3},
        {.name = kAmount, .kind = PropertyKind::Vector},
    };
    testing::internal::CaptureStdout();
    shader.SetPropertyDeclarations(declarations, {});
    shader.SetFallbackName("Nobody");
    shader.PostParse();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Global type mismatch on _Color\nShader 'Test': fallback shader 'Nobody' not found\n");
    EXPECT_EQ(shader.LookupVector(kColor), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(shader.LookupFloat(kAmount), 3);
    EXPECT_EQ(shader.GetProperties().FindFloat(kColor), nullptr);
}

TEST_F(ParsedShader, HandsSpecialPassesToTheHostAlsoThroughAFallback)
{
    // Static, because neither a local struct nor the callback without captures could use an
    // ordinary local variable.
    static std::vector<std::string> events;
    struct Script final : PassScript {
        bool IsSupported() override { return true; }
        bool Apply() override { return true; }
        void OnBecameVisible() override {}
        void OnBecameInvisible() override {}
    };
    struct Host final : SpecialPassHost {
        bool SupportsTexturePasses() const override { return true; }
        void Grab(const TargetOptions& target) override { events.push_back("grab " + IntToString(target.textureSize)); }
        void BeginOffscreen(const TargetOptions&, const OffscreenClear& clear) override
        {
            events.emplace_back(clear.clearsDepth ? "begin cleared" : "begin");
            SetPassEndCallback([] { events.emplace_back("end"); });
        }
        std::shared_ptr<PassScript> CreatePassScript(const std::string& name) override
        {
            events.push_back(name);
            return std::make_shared<Script>();
        }
    } host;

    const auto offscreen = std::make_shared<OffscreenPass>(PassState());
    const auto grab = std::make_shared<GrabPass>(PassState());
    const auto script = std::make_shared<ScriptPass>(PassState());
    offscreen->GetClear().clearsDepth = true;
    grab->GetTargetOptions().textureSize = 256;
    script->SetScriptName("Glow");
    EXPECT_FALSE(offscreen->Prepare() || grab->Prepare() || script->Prepare());

    // Must come before PostParse: without a host the three passes refuse to prepare, as checked
    // above, and would be dropped.
    SetSpecialPassHost(&host);
    other = std::make_unique<IntShader>();
    AddSubShader(*other, {offscreen, grab, script});
    shader.SetFallbackName("Other");
    shader.PostParse();
    shader.SelectActiveSubShader();
    EXPECT_TRUE(shader.UsesGrabPass() && shader.HasScriptPass());
    EXPECT_TRUE(ApplyShaderPass(shader, 0, 0));
    EXPECT_FALSE(ApplyShaderPass(shader, 0, 1));
    EXPECT_TRUE(ApplyShaderPass(shader, 0, 2));
    // The script is created once, before anything is applied. Applying the grab pass first ends
    // the offscreen pass, so "end" comes before "grab 256". The grab pass returns false although
    // it did its work.
    EXPECT_THAT(std::exchange(events, {}), ElementsAre("Glow", "begin cleared", "end", "grab 256"));
}

TEST_F(ParsedShader, MayBeDestroyedByTheEndOfThePassBefore)
{
    other = std::make_unique<IntShader>();
    AddSubShader(*other, {MakePass()});
    other->PostParse();
    // ApplyShaderPass runs this callback while it holds a reference to the shader that the
    // callback destroys, so it must notice that and return false without touching the shader
    // again.
    SetPassEndCallback([] { other.reset(); });
    EXPECT_FALSE(ApplyShaderPass(*other, 0, 0));
}

} // namespace
} // namespace Vorna::ShadeLang
