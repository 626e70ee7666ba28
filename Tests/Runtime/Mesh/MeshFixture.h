/*
 * Gives mesh tests a two-triangle quad to work on, with a recording device, an engine and a log
 * capture that live as long as each test.
 */
#pragma once

#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

namespace Vorna {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

using Indices = std::vector<uint32_t>;
using Points = std::vector<Vector3f>;

class MeshFixture : public testing::Test {
protected:
    /// The unit square in the plane z = 0, facing z.
    static Mesh& MakeQuad(Topology topology = Topology::List)
    {
        Mesh& mesh = MakeObject<Mesh>();
        mesh.SetVertices(Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
        // Both topologies give the same two triangles: a strip flips every second one, so 0, 1, 2,
        // 3 also yields 2, 1, 3.
        mesh.SetTriangles(topology == Topology::List ? Indices{0, 1, 2, 2, 1, 3} : Indices{0, 1, 2, 3}, 0, topology);
        return mesh;
    }

    ScopedRecordingDevice device;
    ScopedEngine engine;
    LogCapture log;
};

} // namespace Vorna
