using System;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// The stream that "OnSerializeNetworkView" reads a view's state from, or writes it to: the same sequence of Serialize
/// calls serves both directions. It is valid only during that call.
[StructLayout(LayoutKind.Sequential)]
public sealed partial class BitStream {
    internal IntPtr m_Ptr;

    const float kDefaultMaxDelta = 0.00001f;

    public void Serialize(ref bool value)
    {
        int bit = value ? 1 : 0;
        Serializeb(ref bit);
        value = bit != 0;
    }

    public void Serialize(ref char value) => Serializec(ref value);
    public void Serialize(ref short value) => Serializes(ref value);
    public void Serialize(ref int value) => Serializei(ref value);
    public void Serialize(ref float value, float maxDelta = kDefaultMaxDelta) => Serializef(ref value, maxDelta);
    public void Serialize(ref Vector3 value, float maxDelta = kDefaultMaxDelta) => Serializev(ref value, maxDelta);
    public void Serialize(ref Quaternion value, float maxDelta = kDefaultMaxDelta) => Serializeq(ref value, maxDelta);
    public void Serialize(ref NetworkViewID value) => Serializen(ref value);

    public void Serialize(ref NetworkPlayer value)
    {
        int index = value.index;
        Serializei(ref index);
        value.index = index;
    }
}

} // namespace VornaEngine
