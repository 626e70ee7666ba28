/*
 * Runs the cullers on small scenes and compares the visible list, the events that renderers heard
 * and the log with what is expected. Look is the usual step: it culls one camera without drawing
 * and spells out the list, newest box first, while RenderFrame runs a whole frame for the enabled
 * cameras. Handlers put into journal.on play the part of scripts; they run in the middle of a cull
 * or a draw, once, and change the scene or flush a culler there. The journal and the log keep
 * gathering until they are taken, so a test takes what its setup caused before it checks the next
 * step.
 */
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Scene.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class Culling : public CameraFixture {
protected:
    /// Culls, and gives the names of what is visible, with "-" for what has left the scene and "*" for intermediates.
    static std::string Look(Camera& camera)
    {
        camera.Cull(false);
        std::string names;
        // The renderer is tested before the instance ID, because a slot whose renderer left after
        // it was listed keeps its place with a null renderer and must not be looked up by name.
        for (const SceneSlot* slot : camera.GetVisibleList())
            names += !slot->renderer ? "-" : slot->instanceID ? FindObject(slot->instanceID)->GetName() : "*";
        return names;
    }

    /// One box for each name, each named by its letter.
    void MakeBoxes(std::string_view names)
    {
        // A char has no terminator, so the name is passed as a view of one character.
        for (const char name : names)
            m_Boxes[name] = &MakeBox({&name, 1});
    }

    void Place(std::string_view names, float z)
    {
        for (const char name : names)
            TransformOf(*m_Boxes.at(name)).SetPosition({0, 0, z});
    }

    /// What the renderers heard of their visibility since the last time.
    Events TakeVisibility()
    {
        Events told;
        // Taking empties the journal, so the other events gathered so far, such as
        // OnWillRenderObject, are dropped as well.
        std::ranges::copy_if(journal.Take(), std::back_inserter(told),
                             [](const std::string& event) { return event.find("Became") != std::string::npos; });
        return told;
    }

    // Without a mesh or material it counts in culling alone. A null camera offers it to whichever
    // camera culls; otherwise it belongs to the one given.
    static void AddIntermediate(int32_t layer, Camera* camera)
    {
        const Matrix4x4f ahead = Matrix4x4f().SetTranslate({0, 0, 10});
        AddIntermediateRenderer(std::make_unique<IntermediateRenderer>(ahead, nullptr, nullptr, layer, true, true, 0),
                                camera);
    }

private:
    std::map<char, BoxRenderer*> m_Boxes;
};

TEST_F(Culling, FollowsTheFrustumTheMaskAndTheLayersDistances)
{
    Camera& camera = MakeCamera();
    camera.SetFieldOfView(90);
    camera.SetAspect(1);
    BoxRenderer& box = MakeBox("A");
    // A box reaches 0.5 to each side. At 90 degrees the view is as wide to each side as it is
    // deep, so at the box's far face, depth 10.5, it ends at 10.5: a box at 10.9 begins at 10.4
    // and is seen, one at 11.1 begins at 10.6 and is not. Along z the near plane lies between 0.2
    // and 0.4, where the boxes at -0.3 and -0.1 end.
    const std::pair<Vector3f, bool> places[] = {
        {{10.9f, 0, 10}, true},  {{11.1f, 0, 10}, false},  {{-11.1f, 0, 10}, false},
        {{0, 11.1f, 10}, false}, {{0, -11.1f, 10}, false}, {{0, 0, -0.1f}, true},
        {{0, 0, -0.3f}, false},  {{0, 0, 1010}, false},    {{0, 0, 990}, true}};
    for (const auto& [position, isSeen] : places) {
        TransformOf(box).SetPosition(position);
        EXPECT_EQ(Look(camera), isSeen ? "A" : "") << position.x << " " << position.y << " " << position.z;
        EXPECT_EQ(box.IsVisible(), isSeen);
    }

    MakeBox("B", {0, 0, 50}).GetGameObject().SetLayer(1);
    MakeBox("C", {0, 0, 51}).GetGameObject().SetLayer(1);
    // B begins at 49.5, within the 50 of layer 1, and C at 50.5, beyond it. A still stands at 990
    // in layer 0, whose distance of zero sets no limit.
    camera.SetLayerCullDistances({0, 50});
    EXPECT_EQ(Look(camera), "BA");
    // The mask has a bit for each layer, so 2 takes layer 1 alone and leaves out A.
    camera.SetCullingMask(2);
    EXPECT_EQ(Look(camera), "B");
    camera.SetCullingMask(0);
    EXPECT_EQ(Look(camera), "");
}

TEST_F(Culling, SlotHasAnUnscaledMatrixAndScaledBounds)
{
    Camera& camera = MakeCamera();
    BoxRenderer& box = MakeBox("A");
    Look(camera);
    // A quarter turn about z takes {1, 0, 0} to {0, 1, 0}, and the position makes that {1, 1, 20}.
    // The scale goes into the bounds instead: 0.5 times {2, 4, 6} is {1, 2, 3}, and the turn swaps
    // x and y for the world.
    TransformOf(box).SetLocalTRS({1, 0, 20}, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, {-2, 4, 6});
    Look(camera);

    const SceneSlot& slot = *camera.GetVisibleList()[0];
    EXPECT_THAT(slot.matrix.MultiplyPoint3({1, 0, 0}), IsNear(Vector3f{1, 1, 20}));
    EXPECT_THAT(slot.localAABB.m_Extent, IsNear(Vector3f{1, 2, 3}));
    EXPECT_THAT(slot.worldAABB, IsNear(AABB{{1, 0, 20}, {2, 1, 3}}));
    EXPECT_TRUE(HasAny(slot.transformType, TransformType::NegativeScale));
}

TEST_F(Culling, VisibilityChangesAreToldOnceAcrossCameras)
{
    Camera &left = MakeCamera(), &right = MakeCamera();
    BoxRenderer& box = MakeBox("A");
    RenderFrame();
    EXPECT_EQ(journal.Take(), (Events{"A OnBecameVisible", "A OnWillRenderObject", "A OnWillRenderObject"}));

    // The box stays visible to the right camera throughout, so neither a new listener nor the loss
    // of the left camera gives it a visibility event.
    DestroyObject(box.QueryComponent<Listener>());
    AttachComponent<Listener>(box.GetGameObject());
    left.SetCullingMask(0);
    RenderFrame();
    EXPECT_EQ(journal.Take(), Events{"A OnWillRenderObject"});
    // Disabling the last camera that sees the box tells it so without another cull.
    right.SetEnabled(false);
    EXPECT_EQ(journal.Take(), Events{"A OnBecameInvisible"});

    // It leaves at once, and comes back with the next update.
    left.SetCullingMask(1);
    right.SetEnabled(true);
    RenderFrame();
    journal.Take();
    box.SetEnabled(false);
    box.SetEnabled(true);
    // Look culls without the update that a frame runs first, so the box, enabled again, is not
    // back in the scene yet.
    EXPECT_EQ(Look(left), "");
    RenderFrame();
    FlushAllCullers();
    EXPECT_EQ(journal.Take(), (Events{"A OnBecameInvisible", "A OnBecameVisible", "A OnWillRenderObject",
                                      "A OnWillRenderObject", "A OnBecameInvisible"}));
}

TEST_F(Culling, KeepsTheOrderWhileScriptsChangeTheScene)
{
    Camera& camera = MakeCamera();
    std::map<char, BoxRenderer*> boxes;
    // Enough boxes that the walk looks ahead over those that a script takes away, J and F among them.
    for (const char name : std::string_view("ABCDEFGHIJKLMNOP"))
        boxes[name] = &MakeBox({&name, 1});
    const auto destroy = [&boxes](std::string_view names) {
        for (const char name : names)
            DestroyObject(boxes[name]->GetGameObjectPtr());
    };

    journal.on["O OnBecameVisible"] = [&] {
        destroy("PONMJF");
        MakeBox("Q");
    };
    journal.on["L OnWillRenderObject"] = [&] { boxes['K']->SetVisible(false); };
    // P, O and K were listed before they left and keep their places as dashes. N, M, J and F went
    // before the walk reached them and have none, and Q, made during the cull, waits for the next
    // one.
    EXPECT_EQ(Look(camera), "--L-IHGEDCBA");
    EXPECT_THAT(journal.events, testing::Contains("A OnWillRenderObject"));
    EXPECT_THAT(journal.events, testing::Not(testing::Contains("K OnWillRenderObject")));

    TransformOf(*boxes['A']).SetPosition({0, 0, -10});
    EXPECT_EQ(Look(camera), "QLIHGEDCB");

    DestroyObject(&GetScene());
    EXPECT_FALSE(boxes['L']->IsInScene());
    EXPECT_EQ(Look(camera), "");
}

TEST_F(Culling, WhatStaysInViewIsToldNothingWhateverLeavesOrJoinsOrFlushes)
{
    Camera& camera = MakeCamera();
    MakeBoxes("ABCDEFGH");
    Look(camera);
    TakeVisibility();

    // The newest, one between two that stay, and two side by side leave; a new one joins.
    Place("HEBC", -10);
    MakeBox("I");
    EXPECT_EQ(Look(camera), "IGFDA");
    EXPECT_EQ(TakeVisibility(), (Events{"I OnBecameVisible", "H OnBecameInvisible", "E OnBecameInvisible",
                                        "C OnBecameInvisible", "B OnBecameInvisible"}));

    // A flush while the camera culls gives up what the last cull held and the new one has not met again.
    Place("B", 10);
    // The change of depth flushes the culler as the walk meets B. I, G, F and D are met already
    // and hear nothing; A comes after B, so it is told that it left and then, when the walk
    // reaches it, that it is back.
    journal.on["B OnBecameVisible"] = [&] { camera.SetDepth(1); };
    EXPECT_EQ(Look(camera), "IGFDBA");
    EXPECT_THAT(log.Take(), ElementsAre(StartsWith("Flushing Culler but we havent completed rendering.")));
    EXPECT_EQ(TakeVisibility(), (Events{"B OnBecameVisible", "A OnBecameInvisible", "A OnBecameVisible"}));

    FlushAllCullers();
    EXPECT_EQ(TakeVisibility(), (Events{"I OnBecameInvisible", "G OnBecameInvisible", "F OnBecameInvisible",
                                        "D OnBecameInvisible", "B OnBecameInvisible", "A OnBecameInvisible"}));
}

TEST_F(Culling, LeavingIsToldInTheOrderOfTheLastListWhateverAScriptFlushes)
{
    Camera& camera = MakeCamera();
    MakeBoxes("ABCDE");
    EXPECT_EQ(Look(camera), "EDCBA");
    TakeVisibility();

    // The first to hear that it has left gives up every list, the new one with it.
    Place("DB", -10);
    // Only D and B are out of view, but the flush inside D's event gives up E, C and A too. They
    // are told in the order of the last list, EDCBA, with D taken out because it has heard
    // already.
    journal.on["D OnBecameInvisible"] = [] { FlushAllCullers(); };
    Look(camera);
    EXPECT_EQ(TakeVisibility(), (Events{"D OnBecameInvisible", "E OnBecameInvisible", "C OnBecameInvisible",
                                        "B OnBecameInvisible", "A OnBecameInvisible"}));
    // From the flush of all and from the camera's, which the cull holds.
    const auto flushError = StartsWith("Flushing Culler but we havent completed rendering.");
    EXPECT_THAT(log.Take(), ElementsAre(flushError, flushError));

    // A flush while the camera culls gives up what the last list held and the new one has not met again.
    EXPECT_EQ(Look(camera), "ECA");
    Place("B", 10);
    journal.on["B OnBecameVisible"] = [&] { camera.SetDepth(1); };
    // E, C and A became visible again in the cull above, after the flush had given them up; that
    // is dropped here.
    journal.Take();
    EXPECT_EQ(Look(camera), "ECBA");
    EXPECT_THAT(log.Take(), ElementsAre(flushError));
    EXPECT_EQ(TakeVisibility(), (Events{"B OnBecameVisible", "A OnBecameInvisible", "A OnBecameVisible"}));
}

TEST_F(Culling, WhatAScriptDestroysWhileTheCameraCullsIsNotDrawn)
{
    MakeCamera();
    std::vector<BoxRenderer*> boxes;
    for (const char name : std::string_view("ABCDEFGHIJKLMNOPQRST")) {
        boxes.push_back(&MakeBox({&name, 1}));
        GiveOnePassMaterials(*boxes.back(), 1);
    }
    // A is the oldest box and so the last in the list. When it hears this the other 19 are listed
    // already, and drawing has to pass over their emptied slots.
    journal.on["A OnWillRenderObject"] = [&] {
        for (BoxRenderer* box : std::span(boxes).subspan(1))
            DestroyObject(box->GetGameObjectPtr());
        boxes.resize(1);
    };
    RenderFrame();
    EXPECT_THAT(journal.events, testing::Contains("A Render"));
    EXPECT_THAT(journal.events, testing::Not(testing::Contains("B Render")));
    journal.Take();
    RenderFrame();
    EXPECT_EQ(std::ranges::count(journal.Take(), std::string("A Render")), 1);
}

TEST_F(Culling, IntermediatesComeFirstAndLastOneFrameOrOneRender)
{
    Camera &camera = MakeCamera(), &other = MakeCamera();
    MakeBox("A");
    camera.SetCullingMask(1);
    other.SetEnabled(false);
    AddIntermediate(40, nullptr);
    AddIntermediate(5, nullptr);
    AddIntermediate(0, &camera);
    AddIntermediate(0, &other);
    // A mask of 1 takes layer 0, so layer 5 is left out, while 40 lies beyond the mask's 32 bits
    // and is seen all the same. The one added for the other camera is not offered to this one.
    EXPECT_EQ(Look(camera), "**A");

    RenderFrame();
    other.SetEnabled(true);
    // The frame used up what this camera could see. The other camera was disabled and did not
    // render, so its own intermediate is still waiting.
    EXPECT_EQ(Look(camera), "A");
    EXPECT_EQ(Look(other), "*A");
}

TEST_F(Culling, OnlyItsOwnCullAndRenderLoopRefuseACamera)
{
    Camera& camera = MakeCamera();
    AttachComponent<Listener>(camera.GetGameObject());
    GiveOnePassMaterials(MakeBox("A"), 1);
    // A becomes visible in the first frame and stays so, which is why that event has to be the
    // first case. The camera's own events come outside its cull and its render loop, so the nested
    // render goes through and A is drawn twice.
    const std::tuple<const char*, int, bool> cases[] = {
        {"A OnBecameVisible", 1, true}, {"A OnWillRenderObject", 2, true}, {"A Render", 1, true},
        {"Camera OnPreCull", 2, false}, {"Camera OnPreRender", 2, false},  {"Camera OnPostRender", 2, false}};
    for (const auto& [event, drawCount, isRefused] : cases) {
        AddIntermediate(0, &camera);
        journal.on[event] = [&] { camera.StandaloneRender(RenderFlags::SetTarget); };
        RenderFrame();
        EXPECT_EQ(std::ranges::count(journal.Take(), "A Render"), drawCount) << event;
        EXPECT_EQ(log.Take(), isRefused ? Events{kRecursionError} : Events{}) << event;
    }
}

TEST_F(Culling, FlushDuringDrawingIsLoggedAndWaits)
{
    Camera& camera = MakeCamera();
    GiveOnePassMaterials(MakeBox("A"), 2);
    Look(camera);
    journal.Take();
    journal.on["A Render"] = [&] { camera.SetDepth(1); };
    camera.Render(RenderFlags::SetTarget);

    EXPECT_THAT(log.Take(), ElementsAre(StartsWith("Flushing Culler but we havent completed rendering.")));
    // The first pass asks for the flush, yet the second is still drawn from the same list; only
    // then is A told that it left.
    EXPECT_EQ(journal.Take(), (Events{"A Render", "A Render", "A OnBecameInvisible"}));
    EXPECT_THAT(camera.GetVisibleList(), IsEmpty());
}

TEST_F(Culling, SurvivesACameraThatIsDestroyedAtAnyPoint)
{
    Camera& bystander = MakeCamera("Bystander", 1);
    // The bystander sees nothing, so the box can be visible through the destroyed camera alone,
    // and IsVisible turns false only if that camera's list was given up.
    bystander.SetCullingMask(0);
    BoxRenderer& box = MakeBox("A");
    box.ResizeMaterials(2);
    for (const char* event : {"Camera OnPreCull", "A OnBecameVisible", "A OnWillRenderObject", "Camera OnPreRender",
                              "A Render", "Camera OnPostRender"}) {
        Camera& camera = MakeCamera();
        AttachComponent<Listener>(camera.GetGameObject());
        AddIntermediate(0, &camera);
        journal.on[event] = [&] { DestroyObject(camera.GetGameObjectPtr()); };
        RenderFrame();

        // A handler is removed as it runs, so an empty map shows that the event did come.
        EXPECT_THAT(journal.on, IsEmpty()) << event;
        EXPECT_FALSE(box.IsVisible()) << event;
        EXPECT_EQ(GetRenderManager().GetOnScreenCameras().size(), 1u) << event;
        EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &bystander) << event;
        EXPECT_THAT(log.Take(), testing::Each(StartsWith("Flushing Culler")));
    }
}

TEST_F(Culling, LightmapIndexMustFitAByte)
{
    BoxRenderer& box = MakeBox("A");
    // 254 is the highest index kept. A refused one does not leave the index before it but -1: 255
    // after 254 gives -1, and so does -2 after 0. Giving -1 itself is no error.
    const std::tuple<int, int, size_t> cases[] = {{254, 254, 0}, {255, -1, 1}, {0, 0, 0}, {-2, -1, 1}, {-1, -1, 0}};
    for (const auto& [given, kept, errorCount] : cases) {
        box.SetLightmapIndex(given);
        EXPECT_EQ(box.GetLightmapIndex(), kept);
        EXPECT_EQ(log.Take(), Events(errorCount, "Lightmap index must be less than 256"));
    }
}

} // namespace
} // namespace Vorna
