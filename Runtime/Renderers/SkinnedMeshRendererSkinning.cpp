#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/Log.h"

// A skinning is prepared and finished on the main thread. In between, any thread carries it out.

namespace Vorna {

namespace {

int32_t DeformSkinnedMeshJob(void* skin)
{
    DeformSkinnedMesh(*static_cast<const SkinInfo*>(skin));
    return 0;
}

void DeformAll(std::span<SkinInfo* const> skins)
{
    JobScheduler* scheduler = skins.empty() ? nullptr : GetJobScheduler();
    const JobGroupID group = scheduler ? scheduler->AllocateJobGroup() : kInvalidJobGroup;
    // The queue holds every job at once when the workers are busy, and would grow then in the middle of a warm frame.
    if (group != kInvalidJobGroup)
        scheduler->ReserveJobs(skins.size());
    for (SkinInfo* skin : skins) {
        if (group == kInvalidJobGroup || !scheduler->SubmitJob(group, DeformSkinnedMeshJob, skin))
            DeformSkinnedMesh(*skin);
    }
    if (group != kInvalidJobGroup)
        scheduler->WaitForGroup(group);
}

} // namespace

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes()
{
    VORNA_PROFILE("MeshSkinning", Render);
    // Kept for their room. Preparing may take a renderer off the list.
    static std::vector<LazyPtr<SkinnedMeshRenderer>> due;
    static std::vector<SkinInfo*> skins;
    for (SkinnedMeshRenderer& renderer : s_SkinList)
        due.emplace_back(&renderer);

    const auto forEachDue = [](auto visit) {
        for (const auto& reference : due) {
            if (SkinnedMeshRenderer* renderer = reference.GetIfResolved())
                std::invoke(visit, *renderer);
        }
    };
    forEachDue([](SkinnedMeshRenderer& renderer) {
        if (renderer.PrepareSkin(renderer.m_Channels))
            skins.push_back(&renderer.m_Skin);
    });
    DeformAll(skins);
    forEachDue(&Self::FinishSkin);
    forEachDue(&Self::ReportFault);
    due.clear();
    skins.clear();
}

void SkinnedMeshRenderer::SkinImmediate(ChannelMask channels)
{
    VORNA_PROFILE("MeshSkinning", Render);
    if (PrepareSkin(channels))
        DeformSkinnedMesh(m_Skin);
    FinishSkin();
    ReportFault();
}

bool SkinnedMeshRenderer::PrepareSkin(ChannelMask channels)
{
    m_MustSkinBeforeRender = false;
    Mesh* mesh = m_CachedMesh.Get();
    if (!mesh || mesh->GetBoneWeights().empty()) {
        m_SkinnedBounds = {};
        m_BufferHoldsMesh = false;
        return false;
    }

    UpdateBuffers(*mesh, m_Channels | channels);
    if (!PrepareBones(*mesh) || !PrepareVertices(*mesh))
        return false;
    m_Skin.skinData = mesh->BuildSkinCaches(GetBonesPerVertex());

    const bool needsBounds = std::exchange(m_AreBoundsPending, false) || m_UpdateWhenOffscreen;
    m_Skin.boundsOut = needsBounds ? &m_SkinnedBounds : nullptr;
    if (needsBounds)
        UpdateSkinListMembership(IsActive());
    m_SkinState = SkinState::Prepared;
    return true;
}

void SkinnedMeshRenderer::UpdateBuffers(Mesh& mesh, ChannelMask channels)
{
    const bool isLost = m_VBO && m_VBO->IsVertexBufferLost();
    if (channels == ChannelMask::None || (channels == m_Channels && !m_IsSkinDirty && !isLost))
        return;

    if (!m_VBO) {
        m_VBO = GetGfxDevice().CreateVBO();
        m_VBO->SetStreamMode(StreamMode::Dynamic);
        m_VBO->SetOwnsVertexMemory(true);
    }
    m_Channels = channels | ChannelMask::Vertex;
    m_IsSkinDirty = false;

    ChannelMask missing = ChannelMask::None;
    m_BufferHoldsMesh = mesh.UploadToVBO(m_Channels, missing, *m_VBO);
    if (!m_BufferHoldsMesh)
        return;

    const VertexBufferData data = mesh.FillVertexBufferData(m_Channels, missing);
    m_Layout = VertexLayout(data.GetChannelMask());
    m_RestPose.resize(GetVertexDataSize(data));
    CopyVertexChannelsInterleaved(data, m_RestPose);
    m_PositionsForBounds = std::vector<Vector3f>();
}

bool SkinnedMeshRenderer::PrepareBones(const Mesh& mesh)
{
    bool hasAnyBone = false;
    m_BoneMatrices.assign(m_Bones.size(), Matrix4x4f::kIdentity);
    for (size_t i = 0; i < m_Bones.size(); ++i) {
        if (const Transform* bone = m_Bones[i]) {
            bone->CalculateTransformMatrix(m_BoneMatrices[i]);
            hasAnyBone = true;
        }
    }
    if (!hasAnyBone)
        return false;

    const Transform* transform = GetTransform();
    m_Skin.worldToLocal = transform ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::kIdentity;
    m_Skin.boneMatrices = m_BoneMatrices;
    m_Skin.bindPoses = mesh.GetBindposes().empty() ? m_BindPose : mesh.GetBindposes();
    if (m_Skin.bindPoses.size() == m_Bones.size())
        return true;
    m_SkinState = SkinState::WrongBindPoses;
    return false;
}

bool SkinnedMeshRenderer::PrepareVertices(const Mesh& mesh)
{
    if (!m_BufferHoldsMesh) {
        m_PositionsForBounds.resize(mesh.GetVertices().size());
        m_Skin.layout = {};
        m_Skin.sourceVertices = std::as_bytes(mesh.GetVertices());
        m_Skin.destVertices = std::as_writable_bytes(std::span(m_PositionsForBounds));
        return true;
    }

    const std::optional<MappedVertexStream> stream = m_VBO->MapVertexStream();
    if (!stream)
        return false;
    m_Skin.layout = SkinLayout::FromVertexLayout(m_Layout, m_SkinNormals);
    m_Skin.sourceVertices = m_RestPose;
    m_Skin.destVertices = stream->bytes;
    return true;
}

int32_t SkinnedMeshRenderer::GetBonesPerVertex() const
{
    const int32_t wanted = m_Quality == kQualityOfSettings ? GetQualitySettings().GetCurrent().blendWeights : m_Quality;
    return wanted >= 4 ? 4 : wanted >= 2 ? 2 : 1;
}

void SkinnedMeshRenderer::FinishSkin()
{
    if (m_SkinState != SkinState::Prepared)
        return;

    m_SkinState = SkinState::Idle;
    if (m_VBO)
        m_VBO->UnmapVertexStream();
    if (m_Skin.boundsOut)
        BoundsChanged();
}

void SkinnedMeshRenderer::ReportFault()
{
    if (std::exchange(m_SkinState, SkinState::Idle) == SkinState::WrongBindPoses)
        LogError("Number of bind poses doesn't match number of bones in skinned mesh.", this);
}

} // namespace Vorna
