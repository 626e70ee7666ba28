#pragma once

// The fields that only the first versions of a stored mesh have. Each function reads its field and converts it.

namespace Vorna {

class Mesh;
class SafeBinaryRead;
struct MeshGeometry;

/// Versions 1 and 2 kept a vertex's normal and tangent in one record.
void ConvertLegacyTangentSpace(SafeBinaryRead& reader, MeshGeometry& mesh);

/// Version 1 kept its sub-meshes in levels of detail, of which the first is taken. The vertices must have been read.
void ConvertLegacyLODData(SafeBinaryRead& reader, Mesh& mesh);

} // namespace Vorna
