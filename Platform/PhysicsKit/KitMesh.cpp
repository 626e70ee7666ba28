/*
 * Cooks triangle and convex meshes into a binary stream, loads them back, and tests rays and
 * segments against single triangles. Cooking checks the source, derives what is costly to compute
 * (a Bullet tree and edge angles, or a hull with its planes and mass properties) and writes it in
 * a fixed order. Loading reads in that same order and checks counts and triangle indices before
 * building an object. A loaded triangle mesh owns the arrays and the tree that its Bullet shape
 * points into. Errors go to one shared output; when none is set, a failure shows only in the
 * return value.
 */
#include "Platform/PhysicsKit/KitMeshData.h"
#include "Platform/PhysicsKit/ShapeGeometry.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Vorna {

namespace {

constexpr uint32_t kTriangleMeshMagic = 0x4D544B56; // "VKTM"
constexpr uint32_t kConvexMeshMagic = 0x48434B56;   // "VKCH"
// Loading refuses a stream with another number, so a change to the order or size of what is
// written needs a new one; otherwise old streams would be read by the new layout.
constexpr uint32_t kCookedVersion = 1;
/// What Bullet rounds a hull out by; the cooked hull is drawn in by as much, so that its surface stays where it was.
constexpr float kHullMargin = 0.04f;
/// At most this share of the hull's inner radius goes to the margin, so that thin hulls keep their shape.
constexpr float kHullMarginClamp = 0.25f;
/// Bullet's tree keeps a triangle's number in 21 bits.
constexpr size_t kMostTriangles = (size_t{1} << 21) - 1;
/// Marks an edge that no other triangle shares.
constexpr float kOpenEdge = 1e30f;

// Atomic, so it may be replaced while another thread cooks. The output is not owned and has to
// outlive any cooking that may still report to it.
std::atomic<PhysicsOutput*> gCookingOutput{nullptr};

// The default argument is evaluated at the call, so a report names the place that complained and
// not this function.
void Complain(std::string_view text, std::source_location where = std::source_location::current())
{
    if (PhysicsOutput* output = gCookingOutput.load())
        output->ReportError(PhysicsOutput::kInvalidParameter, text, where);
}

// Once this passes there is at least one triangle and hence at least one point, which the callers
// rely on when they take the address of the first.
bool CheckSource(const PhysicsMeshSource& source)
{
    if (source.triangles.size() % 3 != 0 || source.triangles.empty()) {
        Complain("a collision mesh needs whole triangles");
        return false;
    }
    for (const uint32_t index : source.triangles) {
        if (index >= source.points.size()) {
            Complain("a collision mesh's triangle names a point it does not have");
            return false;
        }
    }
    // Points that no triangle uses are tested as well.
    for (const Vector3f& point : source.points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
            Complain("a collision mesh's points must be finite");
            return false;
        }
    }
    return true;
}

// Writes the number of elements, not bytes, and then the raw values, as ReadArray expects.
template <class T> void StoreArray(PhysicsMemoryStream& out, std::span<const T> values)
{
    out.StoreDword(static_cast<uint32_t>(values.size()));
    out.StoreBuffer(values.data(), static_cast<uint32_t>(values.size_bytes()));
}

/// False when the stream holds fewer than `count` values.
template <class T> bool ReadArray(PhysicsMemoryStream& stream, std::vector<T>& values, uint32_t limit = ~0u)
{
    // The size is worked out in 64 bits and held against what is left before anything is
    // allocated. A count of 1073741824 floats is 4294967296 bytes, which 32 bits would wrap to 0.
    const uint32_t count = stream.ReadDword();
    const uint64_t bytes = uint64_t{count} * sizeof(T);
    if (count > limit || bytes > stream.GetCapacity() - stream.GetReadPosition())
        return false;
    values.resize(count);
    return stream.ReadBuffer(values.data(), static_cast<uint32_t>(bytes));
}

std::vector<uint32_t> WoundTriangles(const PhysicsMeshSource& source)
{
    std::vector<uint32_t> triangles(source.triangles.begin(), source.triangles.end());
    // Swapping the last two corners, (0, 1, 2) to (0, 2, 1), turns the face round while the
    // triangle keeps its number.
    if (source.flipNormals)
        for (size_t t = 0; t < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
    return triangles;
}

// Not normalised: the length is twice the triangle's area, and zero when the corners lie on one
// line.
Vector3f FaceNormal(std::span<const Vector3f> points, const uint32_t* triangle)
{
    const Vector3f& a = points[triangle[0]];
    return Cross(points[triangle[1]] - a, points[triangle[2]] - a);
}

/// For each triangle's edges ab, bc, ca: the angle by which the neighbour across it turns away (0 in one plane), or
/// `kOpenEdge`. Edges are matched by sorting them, which keeps a large mesh's cooking quick.
std::vector<float> ComputeEdgeAngles(std::span<const Vector3f> points, std::span<const uint32_t> triangles)
{
    struct Edge {
        // The smaller point index in the upper half and the larger in the lower, so 3 to 7 and 7
        // to 3 give the same key.
        uint64_t key;
        uint32_t side; ///< Three times the triangle, plus the edge.
    };
    std::vector<Edge> edges(triangles.size());
    for (size_t side = 0; side < triangles.size(); ++side) {
        // The second index steps to the next corner within the same triangle: side 4 leads to 5,
        // and side 5 back to 3.
        const uint32_t a = triangles[side], b = triangles[side - side % 3 + (side + 1) % 3];
        edges[side] = {uint64_t{std::min(a, b)} << 32 | std::max(a, b), static_cast<uint32_t>(side)};
    }
    // Ties are broken by side, so the same mesh always pairs the same triangles.
    std::ranges::sort(
        edges, [](const Edge& x, const Edge& y) { return x.key < y.key || (x.key == y.key && x.side < y.side); });
    std::vector<Vector3f> normals(triangles.size() / 3);
    for (size_t t = 0; t < normals.size(); ++t)
        normals[t] = NormalizeSafe(FaceNormal(points, &triangles[t * 3]));
    std::vector<float> angles(triangles.size(), kOpenEdge);
    // Of more than two triangles at one edge, the first two are neighbours.
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        // A pair is consumed whole by the extra increment below. Of three triangles at one edge
        // the third therefore stays open, while a fourth would pair with the third.
        if (edges[e].key != edges[e + 1].key || angles[edges[e].side] != kOpenEdge)
            continue;
        const uint32_t first = edges[e].side, second = edges[e + 1].side;
        // Rounding can push the dot product of unit normals just past 1, where acos gives NaN. Two
        // faces of a cube give about 1.57. The angle has no sign, so a ridge and a valley look
        // alike.
        const float angle = std::acos(std::clamp(Dot(normals[first / 3], normals[second / 3]), -1.0f, 1.0f));
        angles[first] = angles[second] = angle;
        ++e;
    }
    return angles;
}

} // namespace

void SetPhysicsCookingOutput(PhysicsOutput* output)
{
    gCookingOutput.store(output);
}

// Every refusal comes before the first write, so a failed call leaves the stream as it was.
bool CookTriangleMesh(const PhysicsMeshSource& source, PhysicsMemoryStream& out)
{
    if (!CheckSource(source))
        return false;
    if (source.triangles.size() / 3 > kMostTriangles) {
        Complain("a collision mesh may have at most 2,097,151 triangles");
        return false;
    }
    const std::vector<uint32_t> triangles = WoundTriangles(source);
    // The bounds cover the points that triangles use, although all points are stored.
    Vector3f min = source.points[triangles[0]], max = min;
    for (const uint32_t index : triangles) {
        min = Min(min, source.points[index]);
        max = Max(max, source.points[index]);
    }

    // Bullet asks for mutable pointers but the build merely reads. The interface copies nothing,
    // so the triangles and points have to stay in place until the tree is built.
    btTriangleIndexVertexArray meshInterface(static_cast<int>(triangles.size() / 3),
                                             reinterpret_cast<int*>(const_cast<uint32_t*>(triangles.data())),
                                             3 * sizeof(uint32_t), static_cast<int>(source.points.size()),
                                             const_cast<float*>(&source.points[0].x), sizeof(Vector3f));
    // Bullet quantises against these bounds; a margin keeps flat meshes from a box of no thickness.
    const btVector3 margin(0.01f, 0.01f, 0.01f);
    btOptimizedBvh bvh;
    bvh.build(&meshInterface, true, ToBullet(min) - margin, ToBullet(max) + margin);
    const uint32_t bvhSize = bvh.calculateSerializeBufferSize();
    // The tree is laid out in place inside this block, and Bullet requires 16-byte alignment for
    // that.
    std::unique_ptr<uint8_t, AlignedFree> bvhBytes(static_cast<uint8_t*>(btAlignedAlloc(bvhSize, 16)));
    if (!bvh.serializeInPlace(bvhBytes.get(), bvhSize, false)) {
        Complain("a collision mesh's tree could not be written");
        return false;
    }

    out.StoreDword(kTriangleMeshMagic).StoreDword(kCookedVersion);
    out.StoreBuffer(&min, sizeof min).StoreBuffer(&max, sizeof max);
    StoreArray(out, source.points);
    StoreArray<uint32_t>(out, triangles);
    // Computed from the wound triangles, because a flip changes which edge comes first; the angles
    // must line up with the stored corners, three to a triangle.
    StoreArray<float>(out, ComputeEdgeAngles(source.points, triangles));
    out.StoreDword(bvhSize).StoreBuffer(bvhBytes.get(), bvhSize);
    return true;
}

PhysicsTriangleMesh::PhysicsTriangleMesh(std::unique_ptr<Data> data) : m_Data(std::move(data)) {}
PhysicsTriangleMesh::~PhysicsTriangleMesh() = default;

// A view into the mesh's own storage, valid for as long as the mesh lives.
std::span<const Vector3f> PhysicsTriangleMesh::GetVertices() const
{
    return m_Data->vertices;
}
std::span<const uint32_t> PhysicsTriangleMesh::GetTriangles() const
{
    return m_Data->triangles;
}

namespace {

/// Every leaf of the tree names a triangle of the mesh.
bool LeavesNameTriangles(const btOptimizedBvh& bvh, size_t triangleCount)
{
    // Bullet's accessor is not const, hence the cast; the nodes are just read.
    const QuantizedNodeArray& nodes = const_cast<btOptimizedBvh&>(bvh).getQuantizedNodeArray();
    // The cooked mesh has a single part, so a leaf must name part 0. Its triangle number indexes
    // the mesh's arrays during queries, so one out of range would read past their end.
    for (int n = 0; n < nodes.size(); ++n)
        if (nodes[n].isLeafNode() &&
            (nodes[n].getPartId() != 0 || static_cast<size_t>(nodes[n].getTriangleIndex()) >= triangleCount))
            return false;
    return true;
}

} // namespace

std::shared_ptr<PhysicsTriangleMesh> PhysicsTriangleMesh::Create(PhysicsMemoryStream& stream)
{
    auto data = std::make_unique<Data>();
    auto refuse = [] {
        Complain("the stream holds no cooked triangle mesh");
        return nullptr;
    };
    // The conditions run from left to right, so their order is the order of the stream and must
    // match the writes in CookTriangleMesh.
    if (stream.ReadDword() != kTriangleMeshMagic || stream.ReadDword() != kCookedVersion ||
        !stream.ReadBuffer(&data->boundsMin, sizeof data->boundsMin) ||
        !stream.ReadBuffer(&data->boundsMax, sizeof data->boundsMax) || !ReadArray(stream, data->vertices) ||
        !ReadArray(stream, data->triangles))
        return refuse();
    std::vector<float> angles;
    // One angle belongs to each edge, hence as many angles as indices.
    if (data->triangles.empty() || data->triangles.size() % 3 != 0 || !ReadArray(stream, angles) ||
        angles.size() != data->triangles.size())
        return refuse();
    for (const uint32_t index : data->triangles)
        if (index >= data->vertices.size())
            return refuse();
    const uint32_t bvhSize = stream.ReadDword();
    if (bvhSize == 0 || bvhSize > stream.GetCapacity() - stream.GetReadPosition())
        return refuse();
    data->bvhBuffer.reset(static_cast<uint8_t*>(btAlignedAlloc(bvhSize, 16)));
    stream.ReadBuffer(data->bvhBuffer.get(), bvhSize);
    // The tree is not copied out: the returned pointer lies within the buffer, so the buffer must
    // live as long as the tree is used.
    data->bvh = btOptimizedBvh::deSerializeInPlace(data->bvhBuffer.get(), bvhSize, false);
    if (!data->bvh || !LeavesNameTriangles(*data->bvh, data->triangles.size() / 3))
        return refuse();

    const size_t triangleCount = data->triangles.size() / 3;
    data->edgeAngles = std::move(angles);
    // Bullet keeps raw pointers to both arrays, so neither may be resized from here on. Moving the
    // unique_ptr below leaves their addresses alone.
    data->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangleCount), reinterpret_cast<int*>(data->triangles.data()), 3 * sizeof(uint32_t),
        static_cast<int>(data->vertices.size()), &data->vertices[0].x, sizeof(Vector3f));
    return std::shared_ptr<PhysicsTriangleMesh>(new PhysicsTriangleMesh(std::move(data)));
}

// Bullet is told not to build a tree and is given the loaded one. The quantisation flag has to
// match the one used in cooking. Tree and arrays remain with the mesh data, which must outlive the
// shape.
KitTriangleMeshShape::KitTriangleMeshShape(const PhysicsTriangleMesh::Data& mesh)
    : btBvhTriangleMeshShape(mesh.meshInterface.get(), true, ToBullet(mesh.boundsMin), ToBullet(mesh.boundsMax), false)
{
    setOptimizedBvh(mesh.bvh);
    setMargin(0);
}

namespace {

/// Puts the child's index into the first of the two shape ids that Bullet gives a contact.
class ChildTriangles final : public btTriangleCallback {
public:
    ChildTriangles(btTriangleCallback& inner, int childIndex) : m_Inner(inner), m_ChildIndex(childIndex) {}
    void processTriangle(btVector3* triangle, int, int triangleIndex) override
    {
        // The part number that is dropped here is 0 for these meshes, as loading has checked, so
        // no information is lost.
        m_Inner.processTriangle(triangle, m_ChildIndex, triangleIndex);
    }

private:
    btTriangleCallback& m_Inner;
    int m_ChildIndex;
};

} // namespace

void KitTriangleMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                               const btVector3& aabbMax) const
{
    // The wrapper can live on the stack, since Bullet makes all its callbacks before the call
    // below returns.
    ChildTriangles child(*callback, childIndex);
    btBvhTriangleMeshShape::processAllTriangles(&child, aabbMin, aabbMax);
}

bool CookConvexMesh(const PhysicsMeshSource& source, PhysicsMemoryStream& out)
{
    if (!CheckSource(source))
        return false;
    // The hull takes the points that the triangles use; its faces always point outwards, so a flip changes nothing.
    std::vector<uint32_t> used(source.triangles.begin(), source.triangles.end());
    // Sorting brings equal indices together for std::unique, so a point shared by several
    // triangles goes in once. Different indices at the same position both stay.
    std::ranges::sort(used);
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::vector<Vector3f> points;
    points.reserve(used.size());
    for (const uint32_t index : used)
        points.push_back(source.points[index]);

    btConvexHullComputer hull;
    // The two zeros ask for a hull that is not shrunk. A negative result means failure, and fewer
    // than 4 corners cannot enclose a volume.
    if (hull.compute(&points[0].x, sizeof(Vector3f), static_cast<int>(points.size()), 0, 0) < 0 ||
        hull.vertices.size() < 4) {
        Complain("a convex mesh's points span no volume");
        return false;
    }
    std::vector<Vector3f> vertices;
    for (int v = 0; v < hull.vertices.size(); ++v)
        vertices.push_back(FromBullet(hull.vertices[v]));
    Vector3f inside = Vector3f::kZero;
    for (const Vector3f& vertex : vertices)
        inside += vertex;
    // The mean of the corners lies inside a convex hull, which gives a reference for telling
    // outwards from inwards.
    inside = inside / static_cast<float>(vertices.size());

    std::vector<uint32_t> triangles;
    std::vector<std::pair<Vector3f, float>> planes;
    for (int f = 0; f < hull.faces.size(); ++f) {
        std::vector<uint32_t> face;
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        // The size test ends the walk if the edges do not lead back to the first one; a face
        // cannot have more corners than the hull.
        do {
            face.push_back(static_cast<uint32_t>(edge->getSourceVertex()));
            edge = edge->getNextEdgeOfFace();
        } while (edge != first && face.size() <= vertices.size());
        if (face.size() < 3)
            continue;
        Vector3f normal = Vector3f::kZero;
        // Adding up the whole fan weights the normal by area, so a sliver at one corner does not
        // decide the direction.
        for (size_t k = 1; k + 1 < face.size(); ++k)
            normal += Cross(vertices[face[k]] - vertices[face[0]], vertices[face[k + 1]] - vertices[face[0]]);
        // Corners and normal are turned together, so that the winding keeps agreeing with the
        // plane.
        if (Dot(normal, vertices[face[0]] - inside) < 0) {
            std::ranges::reverse(face);
            normal = -normal;
        }
        normal = NormalizeSafe(normal);
        // A point x on the face has Dot(normal, x) equal to the offset; points inside the hull
        // have less.
        planes.emplace_back(normal, Dot(normal, vertices[face[0]]));
        // A fan from the first corner: 5 corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        for (size_t k = 1; k + 1 < face.size(); ++k)
            triangles.insert(triangles.end(), {face[0], face[k], face[k + 1]});
    }

    // Volume, centre and inertia of the solid, from the tetrahedra that each face triangle makes with the origin.
    double volume = 0;
    double centre[3]{};
    double second[3][3]{};
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const Vector3f& a = vertices[triangles[t]];
        const Vector3f& b = vertices[triangles[t + 1]];
        const Vector3f& c = vertices[triangles[t + 2]];
        // The volume is signed: faces that look towards the origin subtract, so the total is right
        // wherever the origin lies. This depends on the outward winding made above.
        const double tetVolume = Dot(a, Cross(b, c)) / 6.0;
        volume += tetVolume;
        const double sum[3] = {double(a.x) + b.x + c.x, double(a.y) + b.y + c.y, double(a.z) + b.z + c.z};
        const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z};
        for (int i = 0; i < 3; ++i) {
            // A tetrahedron's centroid is the mean of its four corners, and the origin adds
            // nothing to the sum.
            centre[i] += tetVolume * sum[i] / 4;
            // The integral of x_i * x_j over the tetrahedron. For corners at one unit along each
            // axis the volume is 1/6, and the x * x entry is (1/6) / 20 * (1 + 1) = 1/60.
            for (int j = 0; j < 3; ++j)
                second[i][j] += tetVolume / 20 * (pa[i] * pa[j] + pb[i] * pb[j] + pc[i] * pc[j] + sum[i] * sum[j]);
        }
    }
    // Negated so that a NaN volume is refused too; it also guards the division below.
    if (!(volume > 1e-12)) {
        Complain("a convex mesh's points span no volume");
        return false;
    }
    double mean[3];
    for (int i = 0; i < 3; ++i)
        mean[i] = centre[i] / volume;
    double central[3][3];
    // The parallel axis theorem, which moves the moments from the origin to the centre of mass.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            central[i][j] = second[i][j] - volume * mean[i] * mean[j];
    // Turns second moments into an inertia tensor for a density of 1. A unit cube has 1/12 on each
    // axis and a trace of 1/4, which leaves 1/4 - 1/12 = 1/6 on the diagonal.
    const double trace = central[0][0] + central[1][1] + central[2][2];
    float inertia[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inertia[i * 3 + j] = static_cast<float>((i == j ? trace : 0) - central[i][j]);

    btConvexHullComputer shrunk;
    // The result is how far the hull was really drawn in. With an inner radius of 0.1 the clamp
    // allows 0.025, less than the full 0.04. A failure comes back negative and counts as no
    // margin.
    const float margin = std::max(0.0f, shrunk.compute(&points[0].x, sizeof(Vector3f), static_cast<int>(points.size()),
                                                       kHullMargin, kHullMarginClamp));
    std::vector<Vector3f> shrunkVertices;
    if (margin > 0)
        for (int v = 0; v < shrunk.vertices.size(); ++v)
            shrunkVertices.push_back(FromBullet(shrunk.vertices[v]));
    else
        shrunkVertices = vertices;

    // Triangles, planes and mass properties describe the full hull; the shrunk corners are stored
    // with the margin that makes up the difference.
    out.StoreDword(kConvexMeshMagic).StoreDword(kCookedVersion);
    StoreArray<Vector3f>(out, vertices);
    StoreArray<uint32_t>(out, triangles);
    StoreArray<Vector3f>(out, shrunkVertices);
    out.StoreFloat(margin).StoreFloat(static_cast<float>(volume));
    const Vector3f centerOfMass(static_cast<float>(mean[0]), static_cast<float>(mean[1]), static_cast<float>(mean[2]));
    out.StoreBuffer(&centerOfMass, sizeof centerOfMass).StoreBuffer(inertia, sizeof inertia);
    out.StoreDword(static_cast<uint32_t>(planes.size()));
    for (const auto& [normal, offset] : planes)
        out.StoreBuffer(&normal, sizeof normal).StoreFloat(offset);
    return true;
}

PhysicsConvexMesh::PhysicsConvexMesh(std::unique_ptr<Data> data) : m_Data(std::move(data)) {}
PhysicsConvexMesh::~PhysicsConvexMesh() = default;

std::span<const Vector3f> PhysicsConvexMesh::GetVertices() const
{
    return m_Data->vertices;
}
std::span<const uint32_t> PhysicsConvexMesh::GetTriangles() const
{
    return m_Data->triangles;
}
float PhysicsConvexMesh::GetVolume() const
{
    return m_Data->volume;
}
Vector3f PhysicsConvexMesh::GetCenterOfMass() const
{
    return m_Data->centerOfMass;
}
// Nine values, row by row, about the centre of mass and for a density of 1.
std::span<const float, 9> PhysicsConvexMesh::GetInertiaTensor() const
{
    return std::span<const float, 9>(m_Data->inertia);
}

std::shared_ptr<PhysicsConvexMesh> PhysicsConvexMesh::Create(PhysicsMemoryStream& stream)
{
    auto data = std::make_unique<Data>();
    auto refuse = [] {
        Complain("the stream holds no cooked convex mesh");
        return nullptr;
    };
    if (stream.ReadDword() != kConvexMeshMagic || stream.ReadDword() != kCookedVersion ||
        !ReadArray(stream, data->vertices) || !ReadArray(stream, data->triangles) ||
        !ReadArray(stream, data->shrunkVertices))
        return refuse();
    data->margin = stream.ReadFloat();
    data->volume = stream.ReadFloat();
    // The lambda reads the centre and the inertia on the way to the count, because they come
    // before it in the stream.
    const uint32_t planeCount = [&] {
        stream.ReadBuffer(&data->centerOfMass, sizeof data->centerOfMass);
        stream.ReadBuffer(data->inertia.data(), sizeof data->inertia);
        return stream.ReadDword();
    }();
    // The negated comparisons refuse NaN as well. A plane takes 16 bytes, a normal of 12 and an
    // offset of 4, so the count is held against what is left before the loop reads any.
    if (data->vertices.size() < 4 || data->shrunkVertices.empty() || data->triangles.empty() ||
        data->triangles.size() % 3 != 0 || !(data->volume > 0) || !(data->margin >= 0) ||
        uint64_t{planeCount} * 16 > stream.GetCapacity() - stream.GetReadPosition())
        return refuse();
    for (const uint32_t index : data->triangles)
        if (index >= data->vertices.size())
            return refuse();
    for (uint32_t p = 0; p < planeCount; ++p) {
        Vector3f normal;
        stream.ReadBuffer(&normal, sizeof normal);
        data->planes.emplace_back(normal, stream.ReadFloat());
    }
    return std::shared_ptr<PhysicsConvexMesh>(new PhysicsConvexMesh(std::move(data)));
}

namespace TriangleGeometry {

// Hits just the side that the winding shows. With a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0), a
// ray from (0.25, 2, 0.25) along (0, -4, 0) has facing 4 and distance 2, so t = 0.5 and u = v =
// 0.25.
bool Raycast(const Vector3f& origin, const Vector3f& direction, const Vector3f& a, const Vector3f& b, const Vector3f& c,
             float& t, float& u, float& v)
{
    const Vector3f ab = b - a, ac = c - a;
    const Vector3f normal = Cross(ab, ac);
    const float facing = -Dot(direction, normal);
    // Refuses rays that run parallel to the plane or come from behind, and triangles without area,
    // so the divisor below is positive.
    if (!(facing > 0))
        return false;
    const Vector3f toOrigin = origin - a;
    const float distance = Dot(toOrigin, normal);
    if (distance < 0)
        return false;
    const Vector3f e = Cross(direction, toOrigin);
    // Both weights are still scaled by `facing`, which puts off the division until the hit is
    // certain.
    const float weightB = -Dot(ac, e);
    const float weightC = Dot(ab, e);
    if (weightB < 0 || weightC < 0 || weightB + weightC > facing)
        return false;
    // Measured in lengths of `direction` and without an upper limit, so a caller with a finite ray
    // has to reject t above 1 itself.
    t = distance / facing;
    u = weightB / facing;
    v = weightC / facing;
    return true;
}

namespace {

// Finds which corner, edge or face region p falls into and projects onto that. The order matters:
// the edge and face cases assume that the corner tests before them have failed.
Vector3f ClosestPointOnTriangle(const Vector3f& p, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const Vector3f bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    // p lies beyond edge ab and between its ends. With d1 = 3 and d3 = -1 the nearest point is 3/4
    // of the way from a to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const Vector3f cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // p projects inside the triangle; dividing by the sum turns the three areas into weights that
    // add up to 1.
    const float denominator = 1 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

bool SegmentCrossesTriangle(const Vector3f& p, const Vector3f& q, const Vector3f& a, const Vector3f& b,
                            const Vector3f& c)
{
    const Vector3f normal = Cross(b - a, c - a);
    const float dp = Dot(p - a, normal), dq = Dot(q - a, normal);
    // Both ends on one side cannot cross. Equal values mean a segment parallel to the plane or
    // lying in it; refusing them keeps the divisor below from being zero.
    if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq)
        return false;
    const Vector3f x = p + (q - p) * (dp / (dp - dq));
    // The crossing point counts as inside when its nearest point on the triangle all but coincides
    // with it; the tolerance grows with the triangle's size.
    return SqrMagnitude(ClosestPointOnTriangle(x, a, b, c) - x) <= 1e-12f * (1 + SqrMagnitude(normal));
}

} // namespace

float SqrDistanceFromSegment(const Vector3f& p, const Vector3f& q, const Vector3f& a, const Vector3f& b,
                             const Vector3f& c)
{
    // A segment through the middle of the face may have both ends and all edges far away, so the
    // candidates below would miss the contact.
    if (SegmentCrossesTriangle(p, q, a, b, c))
        return 0;
    // Without a crossing, the shortest gap involves an end of the segment or an edge of the
    // triangle, so these five candidates suffice. The result is squared and has to be compared
    // with a squared radius.
    float best = SqrMagnitude(ClosestPointOnTriangle(p, a, b, c) - p);
    best = std::min(best, SqrMagnitude(ClosestPointOnTriangle(q, a, b, c) - q));
    best = std::min(best, SqrDistanceBetweenSegments(p, q, a, b));
    best = std::min(best, SqrDistanceBetweenSegments(p, q, b, c));
    best = std::min(best, SqrDistanceBetweenSegments(p, q, c, a));
    return best;
}

} // namespace TriangleGeometry

} // namespace Vorna
