using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// Values that override a material's for one draw. There is room for twelve floats, six vectors or two matrices, and
/// what does not fit is dropped. A name's id comes from Shader.PropertyToID.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class MaterialPropertyBlock {
    internal IntPtr m_Ptr;

    ~MaterialPropertyBlock() { DestroyBlock(); }

    public void AddFloat(string name, float value) => AddFloat(Shader.PropertyToID(name), value);
    public void AddVector(string name, Vector4 value) => AddVector(Shader.PropertyToID(name), value);
    public void AddColor(string name, Color value) => AddColor(Shader.PropertyToID(name), value);
    public void AddMatrix(string name, Matrix4x4 value) => AddMatrix(Shader.PropertyToID(name), value);
}

} // namespace VornaEngine
