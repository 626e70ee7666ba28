/*
 * Plays a script in batch mode against a stored flare, loadable by the path "Sun", and a camera
 * with a flare layer, placed ten units back on the z axis.
 */
#include "Tests/Games/Runner/ScriptGame.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

TEST(LensFlares, KeepTheirRecordsInThePlayer)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/LensFlares.cs");
    game.data.AddResource("Sun", game.data.GetSharedAssets().Add(ClassID::Flare).Set("m_Name", "Sun"));
    const StoredGameObject camera = game.testObject.file.AddGameObject("Camera", {{0, 0, -10}});
    camera.AddComponent(ClassID::Camera);
    camera.AddComponent(ClassID::FlareLayer);
    game.Play({"-batchmode"});
}

} // namespace
} // namespace Vorna
