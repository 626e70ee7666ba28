using System.Collections;

namespace VornaEngine {

/// Plays animation clips on the transforms and properties of its game object, through one state for each clip.
public partial class Animation : Behaviour, IEnumerable {
    public AnimationState this[string name] => GetState(name);

    /// Plays the default clip.
    public bool Play(PlayMode mode = PlayMode.StopSameLayer) => PlayDefaultAnimation(mode);

    public void Stop(string name) => Internal_StopByName(name);
    public void Rewind(string name) => Internal_RewindByName(name);

    public void RemoveClip(string clipName) => RemoveClip2(clipName);
    /// The whole clip, under a name of its own.
    public void AddClip(AnimationClip clip, string newName) => AddClip(clip, newName, int.MinValue, int.MaxValue);

    /// The states in their present order.
    public IEnumerator GetEnumerator()
    {
        for (int i = 0; i < GetStateCount(); ++i)
            yield return GetStateAtIndex(i);
    }
}

} // namespace VornaEngine
