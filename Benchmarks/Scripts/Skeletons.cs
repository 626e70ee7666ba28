using VornaEngine;

/// 200 skeletons of 60 bones, each bone with rotation, position and scale curves of 30 keys. Every skeleton plays
/// three clips: two loops blended on layer 0, one on layer 1 over half of the bones. Times the frames.
public class Skeletons : MonoBehaviour {
    const int kSkeletonCount = 200;
    const int kBoneCount = 60;
    const int kKeyCount = 30;

    static readonly string[] kParts = {
        "m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w", "m_LocalPosition.x",
        "m_LocalPosition.y", "m_LocalPosition.z", "m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z",
    };

    readonly FrameTimer m_Timer = new FrameTimer();

    /// Every bone turns, moves and scales, each clip at its own pace.
    static AnimationClip MakeClip(float pace)
    {
        var clip = new AnimationClip();
        clip.wrapMode = WrapMode.Loop;
        for (int bone = 0; bone < kBoneCount; ++bone) {
            for (int part = 0; part < kParts.Length; ++part) {
                var keys = new Keyframe[kKeyCount];
                for (int k = 0; k < kKeyCount; ++k) {
                    float time = k / 30f;
                    float wave = Mathf.Sin(time * pace + bone + part);
                    keys[k] = new Keyframe(time, part == 3 || part >= 7 ? 1 + 0.1f * wave : 0.3f * wave);
                }
                clip.SetCurve("Bone" + bone, typeof(Transform), kParts[part], new AnimationCurve(keys));
            }
        }
        clip.EnsureQuaternionContinuity();
        return clip;
    }

    void Start()
    {
        AnimationClip walk = MakeClip(3), run = MakeClip(5), wave = MakeClip(7);
        for (int i = 0; i < kSkeletonCount; ++i) {
            var skeleton = new GameObject("Skeleton");
            for (int bone = 0; bone < kBoneCount; ++bone)
                new GameObject("Bone" + bone).transform.parent = skeleton.transform;
            Animation animation = skeleton.AddComponent<Animation>();
            animation.AddClip(walk, "walk");
            animation.AddClip(run, "run");
            animation.AddClip(wave, "wave");
            Enable(animation["walk"], 0.6f, 0);
            Enable(animation["run"], 0.4f, 0);
            AnimationState waving = animation["wave"];
            Enable(waving, 0.5f, 1);
            for (int bone = 0; bone < kBoneCount / 2; ++bone)
                waving.AddMixingTransform(skeleton.transform.Find("Bone" + bone), false);
        }
    }

    static void Enable(AnimationState state, float weight, int layer)
    {
        state.enabled = true;
        state.weight = weight;
        state.layer = layer;
    }

    void Update() => m_Timer.Tick();
}
