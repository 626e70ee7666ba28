using System;
using System.Collections.Generic;

namespace VornaEngine {

/// A tile of terrain: draws its TerrainData for every camera with level of detail, stitched to the tiles beside it,
/// with its grass and detail meshes near the camera and its trees, as meshes near and as billboards far. Changes to the
/// data are heard when they happen and taken up at the next cull, when the data is whole again.
public sealed class Terrain : MonoBehaviour {
    [SerializeField] TerrainData m_TerrainData;
    [SerializeField] float m_HeightmapPixelError = 5;
    [SerializeField] int m_HeightmapMaximumLOD = 0;
    [SerializeField] float m_BasemapDistance = 1000;
    [SerializeField] TerrainLighting m_Lighting = TerrainLighting.Lightmap;
    [SerializeField] bool m_CastShadows = true;
    [SerializeField] float m_DetailObjectDistance = 80;
    [SerializeField] float m_TreeDistance = 2000;
    [SerializeField] float m_TreeBillboardDistance = 50;
    [SerializeField] float m_TreeCrossFadeLength = 5;
    [SerializeField] int m_TreeMaximumFullLODCount = 50;

    [NonSerialized] Terrain m_LeftNeighbor, m_TopNeighbor, m_RightNeighbor, m_BottomNeighbor;
    [NonSerialized] TerrainRenderer m_Renderer;
    [NonSerialized] DetailRenderer m_Details;
    [NonSerialized] TreeRenderer m_Trees;
    [NonSerialized] bool m_HasReadDetails;
    [NonSerialized] TerrainChangedFlags m_PendingChanges;
    [NonSerialized] bool m_IsDelayedLodPending;

    static readonly List<Terrain> s_ActiveTerrains = new List<Terrain>();
    static readonly List<Terrain> s_Culled = new List<Terrain>();
    static bool s_IsCulling;

    const TerrainChangedFlags kNeedsNewNodes = TerrainChangedFlags.HeightmapChanged |
                                               TerrainChangedFlags.SplatPrototypesChanged |
                                               TerrainChangedFlags.Reloaded;
    const TerrainChangedFlags kNeedsNewBaseMap = TerrainChangedFlags.SplatPrototypesChanged |
                                                 TerrainChangedFlags.AlphamapsChanged | TerrainChangedFlags.Reloaded;
    const TerrainChangedFlags kNeedsNewTrees = TerrainChangedFlags.PrototypesChanged | TerrainChangedFlags.Reloaded;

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
    /// How far from the camera grass and detail meshes are drawn.
    public float detailObjectDistance { get => m_DetailObjectDistance; set => m_DetailObjectDistance = value; }
    /// How far from the camera trees are drawn at all.
    public float treeDistance { get => m_TreeDistance; set => m_TreeDistance = value; }
    /// Beyond it, and the cross-fade after it, trees are billboards.
    public float treeBillboardDistance { get => m_TreeBillboardDistance; set => m_TreeBillboardDistance = value; }
    /// Over this distance past the billboard distance a tree's mesh flattens toward the camera before it turns.
    public float treeCrossFadeLength { get => m_TreeCrossFadeLength; set => m_TreeCrossFadeLength = value; }
    /// The most trees drawn as meshes; further near ones are billboards. Also the most trees out of view that cast
    /// shadows into it.
    public int treeMaximumFullLODCount
    {
        get => m_TreeMaximumFullLODCount;
        set => m_TreeMaximumFullLODCount = value;
    }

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
        DisposeTreesAndDetails();
        if (m_Renderer == null)
            return;
        // No tile may keep a link to a renderer that is gone.
        TerrainRenderer leaving = m_Renderer;
        m_Renderer = null;
        RelinkAround();
        leaving.Dispose();
    }

    void DisposeTreesAndDetails()
    {
        if (m_Trees != null) {
            m_Trees.Cleanup();
            m_Trees = null;
        }
        if (m_Details != null) {
            m_Details.Dispose();
            m_Details = null;
        }
    }

    /// The tree renderer reads its prototypes when it is made, so new prototypes take a new one. Detail counts that
    /// changed are read again here; the caller clears the data's dirty flags once every tile sharing it has read them.
    void ReloadTreesAndDetails(TerrainChangedFlags changes)
    {
        if ((changes & kNeedsNewTrees) != 0 || m_Trees == null) {
            if (m_Trees != null)
                m_Trees.Cleanup();
            m_Trees = new TreeRenderer(m_TerrainData, transform.position);
            if (m_Details == null)
                m_Details = new DetailRenderer(m_TerrainData, transform.position);
            else
                m_Details.ReloadAllDetails();
            m_HasReadDetails = true;
        } else if ((changes & TerrainChangedFlags.TreesOrDetailsChanged) != 0) {
            m_Trees.ReloadTrees();
        }
        if ((changes & TerrainChangedFlags.TreesOrDetailsChanged) != 0) {
            m_Details.ReloadDirtyDetails();
            m_HasReadDetails = true;
        }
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
        ReloadTreesAndDetails(changes);
        return true;
    }

    /// Grass and trees are lit by the suns that light the tile's layer.
    void DrawTreesAndDetails(Camera camera)
    {
        int layer = gameObject.layer;
        Light[] lights = Light.GetLights(LightType.Directional, layer);
        bool useLightmap = m_Lighting == TerrainLighting.Lightmap;
        m_Details.Render(camera, lights, m_DetailObjectDistance, useLightmap, layer);
        m_Trees.Render(camera, lights, m_TreeBillboardDistance, m_TreeDistance, m_TreeCrossFadeLength,
                       m_TreeMaximumFullLODCount, useLightmap, layer);
    }

    bool IsSeenBy(int cullingMask)
    {
        return (cullingMask & (1 << gameObject.layer)) != 0;
    }

    /// Every step runs for all tiles before the next begins, since the later ones look across the tiles' edges.
    /// A camera that renders while the terrains cull (the trees' imposters do) sees no terrain: the tiles are half
    /// way through this camera's steps.
    public static void CullAllTerrains(int cullingMask)
    {
        Camera camera = Camera.current;
        if (camera == null || s_IsCulling)
            return;
        s_IsCulling = true;
        try {
            CullTerrains(camera, cullingMask);
        } finally {
            s_Culled.Clear();
            s_IsCulling = false;
        }
    }

    /// Whether a tile of the data that this camera does not see has yet to read the details that changed. Until it
    /// has, the patches stay dirty, and the tiles that read them already read them again at their next change.
    static bool IsAwaitingDetails(TerrainData data)
    {
        foreach (Terrain terrain in s_ActiveTerrains) {
            if (terrain.m_TerrainData == data &&
                (terrain.m_PendingChanges & TerrainChangedFlags.TreesOrDetailsChanged) != 0)
                return true;
        }
        return false;
    }

    static void CullTerrains(Camera camera, int cullingMask)
    {
        s_Culled.AddRange(s_ActiveTerrains);
        for (int i = s_Culled.Count - 1; i >= 0; --i) {
            Terrain terrain = s_Culled[i];
            if (!terrain.IsSeenBy(cullingMask) || !terrain.PrepareForCull())
                s_Culled.RemoveAt(i);
        }
        foreach (Terrain terrain in s_Culled) {
            if (terrain.m_HasReadDetails) {
                terrain.m_HasReadDetails = false;
                if (!IsAwaitingDetails(terrain.m_TerrainData))
                    terrain.m_TerrainData.ResetDirtyDetails();
            }
        }

        foreach (Terrain terrain in s_Culled)
            terrain.m_Renderer.RenderStep1(camera, (int)terrain.m_Lighting, terrain.m_HeightmapMaximumLOD,
                                           terrain.m_HeightmapPixelError, terrain.m_BasemapDistance);
        foreach (Terrain terrain in s_Culled)
            terrain.m_Renderer.RenderStep2();
        foreach (Terrain terrain in s_Culled)
            terrain.m_Renderer.RenderStep3(camera, terrain.gameObject.layer, terrain.m_BasemapDistance,
                                           terrain.m_CastShadows);
        foreach (Terrain terrain in s_Culled)
            terrain.DrawTreesAndDetails(camera);
    }

    /// The ground and the trees in view cast shadows through the camera's own cull; this adds the trees out of view
    /// whose shadows may fall into it, nearest first.
    public static void CullAllTerrainsShadowCaster(Light light)
    {
        Camera camera = Camera.current;
        if (camera == null || light == null)
            return;
        float shadowDistance = QualitySettings.shadowDistance;
        foreach (Terrain terrain in s_ActiveTerrains) {
            int layerBit = 1 << terrain.gameObject.layer;
            if (terrain.m_Trees != null && terrain.IsSeenBy(camera.cullingMask) && (light.cullingMask & layerBit) != 0)
                terrain.m_Trees.RenderShadowCasters(camera, shadowDistance, terrain.m_TreeMaximumFullLODCount,
                                                    terrain.gameObject.layer);
        }
    }
}

} // namespace VornaEngine
