namespace VornaEngine {

/// One particle of an emitter, as scripts read and write them in a batch.
public struct Particle {
    Vector3 m_Position;
    Vector3 m_Velocity;
    float m_Size;
    float m_Energy;
    Color m_Color;

    public Vector3 position { get { return m_Position; } set { m_Position = value; } }
    public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
    public float size { get { return m_Size; } set { m_Size = value; } }
    /// The life left, in seconds. A particle with less than 1/1024 of a second is removed when the particles are set.
    public float energy { get { return m_Energy; } set { m_Energy = value; } }
    public Color color { get { return m_Color; } set { m_Color = value; } }
}

} // namespace VornaEngine
