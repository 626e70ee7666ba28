using System;
using System.Collections.Generic;

namespace VornaEngine {

/// A tile of terrain: draws its TerrainData for every camera with level of detail, stitched to the tiles beside it.
/// Changes to the data are heard when they happen and taken up at the next cull, when the data is whole again.
public sealed class Terrain : MonoBehaviour {
    [SerializeField] TerrainData m_TerrainData;
    [SerializeField] float m_HeightmapPixelError = 5;
    [SerializeField] int m_HeightmapMaximumLOD = 0;
    [SerializeField] float m_BasemapDistance = 1000;
    [SerializeField] TerrainLighting m_Lighting = TerrainLighting.Lightmap;
    [SerializeField] bool m_CastShadows = true;

    [NonSerialized] Terrain m_LeftNeighbor, m_TopNeighbor, m_RightNeighbor, m_BottomNeighbor;
    [NonSerialized] TerrainRenderer m_Renderer;
    [NonSerialized] TerrainChangedFlags m_PendingChanges;
    [NonSerialized] bool m_IsDelayedLodPending;

    static readonly List<Terrain> s_ActiveTerrains = new List<Terrain>();
    static readonly List<Terrain> s_Culled = new List<Terrain>();

    const TerrainChangedFlags kNeedsNewNodes = TerrainChangedFlags.HeightmapChanged |
                                               TerrainChangedFlags.SplatPrototypesChanged |
                                               TerrainChangedFlags.Reloaded;
    const TerrainChangedFlags kNeedsNewBaseMap = TerrainChangedFlags.SplatPrototypesChanged |
                                                 TerrainChangedFlags.AlphamapsChanged | TerrainChangedFlags.Reloaded;

    public TerrainData terrainData
    {
        get => m_TerrainData;
        set {
            if (m_TerrainData == value)
                return;
            bool isActive = s_ActiveTerrains.Contains(this);
            if (isActive)
                Disconnect();
            m_TerrainData = value;
            if (isActive)
                Connect();
        }
    }

    /// How far, in pixels, the drawn surface may stray from the true one.
    public float heightmapPixelError { get => m_HeightmapPixelError; set => m_HeightmapPixelError = value; }
    /// The finest level of detail drawn: 0 is full resolution, each level above halves it.
    public int heightmapMaximumLOD { get => m_HeightmapMaximumLOD; set => m_HeightmapMaximumLOD = value; }
    /// Beyond it the ground is drawn with its base map, and real-time splats have faded into it.
    public float basemapDistance { get => m_BasemapDistance; set => m_BasemapDistance = value; }
    public TerrainLighting lighting { get => m_Lighting; set => m_Lighting = value; }
    public bool castShadows { get => m_CastShadows; set => m_CastShadows = value; }

    /// The tiles across the low-x, high-z, high-x and low-z edges, any of them null; their edges are stitched to
    /// this one's while both are enabled.
    public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
    {
        m_LeftNeighbor = left;
        m_TopNeighbor = top;
        m_RightNeighbor = right;
        m_BottomNeighbor = bottom;
        LinkNeighbors();
    }

    void OnEnable()
    {
        s_ActiveTerrains.Add(this);
        Connect();
    }

    void OnDisable()
    {
        s_ActiveTerrains.Remove(this);
        Disconnect();
    }

    void OnTerrainChanged(int flags)
    {
        m_PendingChanges |= (TerrainChangedFlags)flags;
    }

    void Connect()
    {
        // The data announced its load before this tile could join its users: the first cull takes it up as such.
        m_PendingChanges = TerrainChangedFlags.Reloaded;
        if (m_TerrainData == null)
            return;
        m_TerrainData.AddUser(gameObject);
        m_Renderer = new TerrainRenderer(m_TerrainData, transform.position);
        RelinkAround();
    }

    /// The game object stays among the data's users: its collider and scripts hear the data through it, too.
    void Disconnect()
    {
        if (m_Renderer == null)
            return;
        // No tile may keep a link to a renderer that is gone.
        TerrainRenderer leaving = m_Renderer;
        m_Renderer = null;
        RelinkAround();
        leaving.Dispose();
    }

    /// This tile and every tile that names it, since the renderer of one of them came or went.
    void RelinkAround()
    {
        LinkNeighbors();
        foreach (Terrain other in s_ActiveTerrains) {
            if (other != this && other.Names(this))
                other.LinkNeighbors();
        }
    }

    bool Names(Terrain terrain)
    {
        return m_LeftNeighbor == terrain || m_TopNeighbor == terrain || m_RightNeighbor == terrain ||
               m_BottomNeighbor == terrain;
    }

    void LinkNeighbors()
    {
        if (m_Renderer != null)
            m_Renderer.SetNeighbors(RendererOf(m_LeftNeighbor), RendererOf(m_TopNeighbor),
                                    RendererOf(m_RightNeighbor), RendererOf(m_BottomNeighbor));
    }

    static TerrainRenderer RendererOf(Terrain terrain)
    {
        return terrain != null ? terrain.m_Renderer : null;
    }

    /// Takes up what changed since the last cull. False when there is nothing to draw.
    bool PrepareForCull()
    {
        TerrainChangedFlags changes = m_PendingChanges;
        m_PendingChanges = 0;
        if (m_Renderer == null)
            return false;
        if (m_TerrainData == null) {
            Disconnect();
            return false;
        }
        // Until the delayed errors are computed the edited patches stay at full detail; once they are, the next cull
        // reads them. Nothing says when that is, and no other change computes them, so they are read at every cull
        // from the first delayed edit on.
        if ((changes & TerrainChangedFlags.DelayedHeightmapChanged) != 0)
            m_IsDelayedLodPending = true;
        if ((changes & kNeedsNewNodes) != 0) {
            m_Renderer.ReloadAll();
        } else if (m_IsDelayedLodPending) {
            m_Renderer.ReloadPrecomputedError();
            m_Renderer.ReloadBounds();
        }
        if ((changes & kNeedsNewBaseMap) != 0)
            m_TerrainData.RecalculateBaseMapIfDirty();
        return true;
    }

    bool IsSeenBy(int cullingMask)
    {
        return (cullingMask & (1 << gameObject.layer)) != 0;
    }

    /// Every step runs for all tiles before the next begins, since the later ones look across the tiles' edges.
    public static void CullAllTerrains(int cullingMask)
    {
        Camera camera = Camera.current;
        if (camera == null)
            return;

        s_Culled.Clear();
        s_Culled.AddRange(s_ActiveTerrains);
        for (int i = s_Culled.Count - 1; i >= 0; --i) {
            Terrain terrain = s_Culled[i];
            if (!terrain.IsSeenBy(cullingMask) || !terrain.PrepareForCull())
                s_Culled.RemoveAt(i);
        }

        foreach (Terrain terrain in s_Culled)
            terrain.m_Renderer.RenderStep1(camera, (int)terrain.m_Lighting, terrain.m_HeightmapMaximumLOD,
                                           terrain.m_HeightmapPixelError, terrain.m_BasemapDistance);
        foreach (Terrain terrain in s_Culled)
            terrain.m_Renderer.RenderStep2();
        foreach (Terrain terrain in s_Culled)
            terrain.m_Renderer.RenderStep3(camera, terrain.gameObject.layer, terrain.m_BasemapDistance,
                                           terrain.m_CastShadows);
        s_Culled.Clear();
    }

    /// The patches that the camera's cull handed over cast shadows already; a light needs nothing more of the ground.
    public static void CullAllTerrainsShadowCaster(Light light) {}
}

} // namespace VornaEngine
