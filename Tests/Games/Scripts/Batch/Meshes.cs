using System;
using VornaEngine;

public class Meshes : GameTest {
    static readonly Vector3[] Corners = { Vector3.zero, Vector3.up, new Vector3(1, 1, 0), Vector3.right };

    static Mesh MakeQuad() => new Mesh { vertices = Corners, triangles = new[] { 0, 1, 2, 0, 2, 3 } };

    public void GivesBackItsChannels()
    {
        Mesh mesh = MakeQuad();
        Assert.Equal(0, mesh.normals.Length + mesh.uv.Length + mesh.colors.Length + mesh.boneWeights.Length);
        mesh.uv2 = new[] { Vector2.zero, Vector2.zero, Vector2.zero, new Vector2(3, 4) };
        mesh.colors = new[] { Color.red, Color.red, Color.red, new Color(0, 128 / 255f, 2, 1) };
        mesh.boneWeights = new BoneWeight[4] { default(BoneWeight), default(BoneWeight), default(BoneWeight),
                                               new BoneWeight { weight3 = 0.5f, boneIndex0 = 7 } };
        mesh.bindposes = new[] { Matrix4x4.identity };
        mesh.RecalculateNormals();

        Assert.Sequence(Corners, mesh.vertices);
        Assert.Near(new Vector2(3, 4), mesh.uv2[3]);
        Assert.Near(new Color(0, 128 / 255f, 1, 1), mesh.colors[3]);
        Assert.That(mesh.boneWeights[3].weight3 == 0.5f && mesh.boneWeights[3].boneIndex0 == 7);
        Assert.Equal(1, mesh.bindposes.Length);
        Assert.Near(new Vector3(0, 0, -1), mesh.normals[0]);
        Assert.Near(new Vector3(0.5f, 0.5f, 0), mesh.bounds.center);

        mesh.colors = null;
        Assert.Equal(0, mesh.colors.Length);
        Assert.Throws<NullReferenceException>(() => mesh.vertices = null);
        Assert.Throws<NullReferenceException>(() => mesh.tangents = null);
    }

    public void ARefusedCallChangesNothing()
    {
        Mesh mesh = MakeQuad();
        mesh.subMeshCount = 2;
        mesh.SetTriangleStrip(new[] { 0, 1, 3, 2 }, 1);
        int[] before = mesh.triangles;

        ExpectLog("multiple of 3");
        mesh.triangles = new[] { 0, 1 };
        ExpectLog("out of bounds vertices");
        mesh.triangles = new[] { 0, 1, -1 };
        ExpectLog("Submesh index is out of bounds");
        mesh.SetTriangles(before, -1);
        foreach (int count in new[] { -1, int.MaxValue }) {
            ExpectLog("Mesh.subMeshCount is out of bounds");
            mesh.subMeshCount = count;
        }
        Assert.Sequence(before, mesh.triangles);
        Assert.Sequence(new[] { 0, 1, 3, 2 }, mesh.GetTriangleStrip(1));

        mesh.triangles = new[] { 3, 2, 1 };
        Assert.Equal(1, mesh.subMeshCount);
        Assert.Sequence(new[] { 3, 2, 1 }, mesh.GetTriangles(0));
    }

    public void AFilterCopiesItsMeshOnce()
    {
        Mesh shared = MakeQuad();
        shared.name = "Quad";
        MeshFilter filter = new GameObject("Sign").AddComponent<MeshFilter>();
        filter.sharedMesh = shared;
        Mesh own = filter.mesh;
        Assert.That(own != shared && own == filter.mesh && own == filter.sharedMesh);
        Assert.Equal("Quad Instance", own.name);
        own.Clear();
        Assert.Equal(4, shared.vertexCount);

        filter.mesh = null;
        Assert.Equal("Sign", filter.mesh.name);
    }

    public void ASkinKeepsThePlaceOfAMissingBone()
    {
        var skin = new GameObject().AddComponent<SkinnedMeshRenderer>();
        skin.bones = new[] { null, transform };
        Assert.Sequence(new[] { null, transform }, skin.bones);
        skin.bones = null;
        Assert.Equal(0, skin.bones.Length);
    }

    public void CombinesMovedParts()
    {
        Matrix4x4 away = Matrix4x4.TRS(Vector3.forward, Quaternion.identity, Vector3.one);
        var entries = new[] {
            new MeshCombineEntry { mesh = MakeQuad(), transform = Matrix4x4.identity },
            new MeshCombineEntry(),
            new MeshCombineEntry { mesh = MakeQuad(), transform = away },
        };
        var combined = new Mesh();
        combined.CombineMeshes(entries);
        Assert.Equal(12, combined.GetTriangles(0).Length);
        Assert.Near(new Vector3(1, 0, 1), combined.vertices[7]);

        entries[2].subMeshIndex = -1;
        ExpectLog("Submesh index out of range");
        combined.CombineMeshes(entries);
        Assert.Equal(8, combined.vertexCount);
    }
}
