using System.Collections;

namespace VornaEngine {

/// Whose axes a movement or a turn is given in.
public enum Space { World, Self }

/// Places a game object relative to its parent. Enumerating it gives its children.
public sealed partial class Transform : Component, IEnumerable {
    Transform() {}

    /// In degrees, in world space.
    public Vector3 eulerAngles { get => rotation.eulerAngles; set => rotation = Quaternion.Euler(value); }

    // The transform's own axes, in world space.
    public Vector3 right => TransformDirection(Vector3.right);
    public Vector3 up => TransformDirection(Vector3.up);
    public Vector3 forward => TransformDirection(Vector3.forward);

    public void Translate(Vector3 translation, Space relativeTo = Space.Self) =>
        position += relativeTo == Space.Self ? TransformDirection(translation) : translation;

    public void Translate(float x, float y, float z, Space relativeTo = Space.Self) =>
        Translate(new Vector3(x, y, z), relativeTo);

    // Turns are in degrees here, unlike those of `RotateAround`.
    public void Rotate(Vector3 eulerAngles, Space relativeTo = Space.Self) =>
        Internal_TurnByEuler(eulerAngles.x, eulerAngles.y, eulerAngles.z, relativeTo == Space.Self);

    public void Rotate(float x, float y, float z, Space relativeTo = Space.Self) =>
        Internal_TurnByEuler(x, y, z, relativeTo == Space.Self);

    public void Rotate(Vector3 axis, float angle, Space relativeTo = Space.Self) =>
        Internal_Turn(Quaternion.AngleAxis(angle, axis), relativeTo == Space.Self);

    public void LookAt(Transform target) => LookAt(target.position);
    public void LookAt(Transform target, Vector3 worldUp) => LookAt(target.position, worldUp);

    public IEnumerator GetEnumerator()
    {
        for (int i = 0; i < childCount; ++i)
            yield return GetChild(i);
    }
}

} // namespace VornaEngine
