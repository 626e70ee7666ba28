namespace VornaEngine {

/// The four bones that move a vertex, and how much each does.
public partial struct BoneWeight {
    public float weight0, weight1, weight2, weight3;
    public int boneIndex0, boneIndex1, boneIndex2, boneIndex3;
}

} // namespace VornaEngine
