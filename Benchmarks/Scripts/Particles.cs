using System;
using VornaEngine;

/// Times the frames of the particle systems of the level once emission and death have come to balance, each frame a
/// sixtieth of a second of the game. It can circle the camera round the middle, and fill a still emitter at the start.
public class ParticleFrames : MonoBehaviour {
    /// Frames played before the timer starts.
    public int settlingFrames = 150;
    /// About how many particles live once settled; the workload refuses a figure more than a tenth away.
    public int expectedParticles;
    /// Radians a frame by which the camera goes round the middle, 20 units away.
    public float cameraTurn;
    public Transform eye;
    /// Particles put into the emitter at the start, at random in a cube of side 10.
    public int filling;
    public ParticleEmitter filled;

    readonly FrameTimer m_Timer = new FrameTimer();
    int m_Frame;
    float m_Angle;

    void Start()
    {
        Time.captureFramerate = 60;
        if (filling == 0)
            return;
        var random = new System.Random(1);
        Func<float> within = () => (float)(random.NextDouble() * 10 - 5);
        var particles = new Particle[filling];
        for (int i = 0; i < particles.Length; ++i) {
            particles[i].position = new Vector3(within(), within(), within());
            particles[i].size = 0.2f;
            particles[i].energy = 1e6f;
            particles[i].color = Color.white;
        }
        filled.particles = particles;
    }

    void Update()
    {
        if (cameraTurn != 0) {
            m_Angle += cameraTurn;
            eye.position = new Vector3(20 * Mathf.Sin(m_Angle), 2, -20 * Mathf.Cos(m_Angle));
            eye.LookAt(Vector3.zero);
        }
        if (++m_Frame == settlingFrames && !IsSettled())
            Application.Quit();
        else if (m_Frame > settlingFrames)
            m_Timer.Tick();
    }

    bool IsSettled()
    {
        int count = 0;
        foreach (ParticleEmitter emitter in FindObjectsOfType(typeof(ParticleEmitter)))
            count += emitter.particleCount;
        if (Math.Abs(count - expectedParticles) <= expectedParticles / 10)
            return true;
        Console.WriteLine(count + " particles live, not about " + expectedParticles);
        return false;
    }
}
