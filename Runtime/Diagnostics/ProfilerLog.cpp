/*
 * Turns recorded profiler frames into text: a block of statistics and a table of samples with
 * their times, calls and memory. SetFrame selects a frame in the history and copies its sample
 * tree into nodes of the property's own pool, adding up child times and memory on the way. Next
 * then walks the copy depth first, sorting siblings when their parent is entered, and the getters
 * read the node it stands on. They need a successful SetFrame first, as they do not check for a
 * missing node. The log writer prints the statistics and then has the hierarchy writer look the
 * same frame up again by its index.
 */
#include "Runtime/Diagnostics/ProfilerLog.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Vorna {
namespace {

constexpr size_t kNodeBlockSize = 64 << 10;
constexpr int kNameWidth = 70;
// Paired by position with the titles below and with the values gathered in WriteProfilerHierarchy,
// so a new column needs an entry in all three.
constexpr int kColumnWidths[] = {7, 7, 7, 9, 9, 9};
constexpr const char* kColumnTitles[] = {"Total", "Self", "Calls", "Memory", "Time ms", "Self ms"};

// Text longer than the width is written whole and pushes what follows to the right. A zero or
// negative width just adds no padding.
void WritePadded(std::ostream& stream, std::string_view text, int width)
{
    stream << text;
    for (int i = static_cast<int>(text.size()); i < width; ++i)
        stream << ' ';
}

std::string FormatMemoryText(const ProfilerFrame& frame)
{
    // The sign is put in front by hand, so FormatBytes gets a magnitude here: -2048 becomes "-"
    // and the text for 2048.
    const std::string delta =
        frame.workingSetDelta < 0 ? "-" + FormatBytes(-frame.workingSetDelta) : FormatBytes(frame.workingSetDelta);
    return FormatString("Total: %s Delta: %s", FormatBytes(frame.workingSet).c_str(), delta.c_str()) +
           FormatString("\nTextures: %d / %s", frame.textureCount, FormatBytes(frame.textureBytes).c_str()) +
           FormatString("\nMeshes: %d / %s", frame.meshCount, FormatBytes(frame.meshBytes).c_str()) +
           FormatString("\nAnimationClips: %d / %s", frame.animationClipCount,
                        FormatBytes(frame.animationClipBytes).c_str()) +
           FormatString("\nTotal Object Count: %d", frame.objectCount);
}

std::string FormatRenderingText(const ProfilerFrame& frame)
{
    // One sample per pixel or none is no anti-aliasing, so 1920 by 1080 with 4 samples reads
    // "1920x1080 4xAA" and with 1 sample "1920x1080".
    constexpr int kLeastAntiAliasing = 2;
    const std::string resolution =
        frame.screenAntiAliasing >= kLeastAntiAliasing
            ? FormatString("%ix%i %ixAA", frame.screenWidth, frame.screenHeight, frame.screenAntiAliasing)
            : FormatString("%ix%i", frame.screenWidth, frame.screenHeight);
    // The lower figure counts render textures and the screen; the upper one adds the vertex
    // buffers and the textures that the frame used.
    const int64_t leastVideoMemory = frame.renderTextureBytes + frame.screenBytes;
    const int64_t mostVideoMemory = leastVideoMemory + frame.vboBytes + frame.usedTextureBytes;
    return FormatString("Draw Calls: %d \tTris: %s \t Verts: %s", frame.drawCalls,
                        FormatShortCount(frame.triangles).c_str(), FormatShortCount(frame.vertices).c_str()) +
           FormatString("\nUsed Textures: %d / %s", frame.usedTextures, FormatBytes(frame.usedTextureBytes).c_str()) +
           FormatString("\nRenderTextures: %d / %s", frame.renderTextures,
                        FormatBytes(frame.renderTextureBytes).c_str()) +
           FormatString("\nRenderTexture Switches: %d", frame.renderTextureSwitches) +
           FormatString("\nScreen: %s / %s", resolution.c_str(), FormatBytes(frame.screenBytes).c_str()) +
           FormatString("\nVRAM usage: %s to %s (of %s)", FormatBytes(leastVideoMemory).c_str(),
                        FormatBytes(mostVideoMemory).c_str(), FormatBytes(frame.videoMemoryBytes).c_str()) +
           FormatString("\nVBO Total: %d - %s", frame.vboCount, FormatBytes(frame.vboBytes).c_str()) +
           FormatString("\nVB Uploads: %d - %s", frame.vertexBufferUploads,
                        FormatBytes(frame.vertexBufferUploadBytes).c_str()) +
           FormatString("\nIB Uploads: %d - %s", frame.indexBufferUploads,
                        FormatBytes(frame.indexBufferUploadBytes).c_str());
}

} // namespace

// The suffix is chosen before rounding: 999 gives "999", 1500 gives "1.5k", and 999999 still
// counts as thousands and gives "1000.0k".
std::string FormatShortCount(int64_t count)
{
    constexpr int64_t kThousand = 1000;
    constexpr int64_t kMillion = 1000000;
    if (count < kThousand)
        return FormatString("%d", static_cast<int>(count));
    if (count >= kMillion)
        return FormatString("%1.1fM", static_cast<double>(count) * 0.000001);
    return FormatString("%1.1fk", static_cast<double>(count) * 0.001);
}

// Works on whole hundredths of a millisecond and cuts off the rest: 1234567 ns is 123 hundredths,
// so "1.23".
std::string FormatProfilerMilliseconds(uint64_t nanoseconds)
{
    constexpr uint64_t kNanosecondsPerHundredth = 10000;
    const std::string digits =
        FormatString("%llu", static_cast<unsigned long long>(nanoseconds / kNanosecondsPerHundredth));
    // One or two digits lack a whole part, so zeros fill the gap: 50000 ns is "5" and becomes
    // "0.05", and 0 becomes "0.00".
    if (digits.size() < 3)
        return "0." + std::string(2 - digits.size(), '0') + digits;
    return digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
}

// Truncates to tenths of a percent, so 1 of 3 gives 333 tenths and "33.3%". The part times 1000
// must fit in 64 bits.
std::string FormatProfilerPercent(uint64_t part, uint64_t whole)
{
    if (whole == 0)
        return "0.0%";
    const uint64_t tenths = part * 1000 / whole;
    return FormatString("%llu.%llu%%", static_cast<unsigned long long>(tenths / 10),
                        static_cast<unsigned long long>(tenths % 10));
}

// A rate equal to a bound gets the better rating: 25 is "Good", not "Okay".
const char* RateProfilerFramerate(double framesPerSecond)
{
    if (framesPerSecond < 10)
        return "Very Low";
    if (framesPerSecond < 20)
        return "Low";
    if (framesPerSecond < 25)
        return "Okay";
    if (framesPerSecond < 40)
        return "Good";
    return "Very Good";
}

ProfilerProperty::ProfilerProperty(ProfilerHistory& history)
    : m_History(history), m_NodePool(sizeof(Node), kNodeBlockSize)
{
}

// The body runs before the members are destroyed, so the pool still exists when the nodes go back
// to it.
ProfilerProperty::~ProfilerProperty()
{
    FreeTree(m_View);
}

bool ProfilerProperty::SetFrame(int frameIndex)
{
    // The same frame again keeps the copy with its sorted children and just puts the cursor back
    // on the root.
    if (!m_IsDirty && frameIndex == m_History.GetSelectedFrame() && m_View) {
        m_Current = m_View;
        m_Depth = 0;
        return true;
    }
    m_IsDirty = false;
    // The selection changes even when the frame is not found. The view is then null, so the next
    // call searches again instead of taking the shortcut above.
    m_History.SetSelectedFrame(frameIndex);
    FreeTree(std::exchange(m_View, nullptr));
    m_Current = nullptr;
    m_Depth = 0;
    const ProfilerFrame* frame = m_History.FindFrame(frameIndex);
    if (!frame || !frame->root)
        return false;
    m_View = m_Current = CopyTree(*frame->root);
    return m_View != nullptr;
}

// The info pointer is shared with the sample, not duplicated, so names can be read only while that
// info exists.
ProfilerProperty::Node* ProfilerProperty::NewNode(const ProfilerSample& sample, Node* parent)
{
    void* memory = m_NodePool.AllocateElement();
    if (!memory)
        return nullptr;
    return new (memory) Node{
        .total = sample.time, .memory = sample.memory, .calls = sample.calls, .info = sample.info, .parent = parent};
}

ProfilerProperty::Node* ProfilerProperty::CopyTree(const ProfilerSample& root)
{
    // Not recursive, as the frame's tree may be as deep as a script likes; the walk climbs back by the parent links of
    // both trees. A copy adds its totals to its parent's once all below it are copied. A sample that finds no memory is
    // left out with all below it.
    Node* const top = NewNode(root, nullptr);
    if (!top)
        return nullptr;
    // The sample is the original of the node throughout the walk, and the link is the place where
    // the next copy gets attached.
    const ProfilerSample* sample = &root;
    Node* node = top;
    Node** link = &top->firstChild;
    for (const ProfilerSample* child = root.firstChild;;) {
        if (child) {
            if (Node* const copy = NewNode(*child, node)) {
                *link = copy;
                link = &copy->firstChild;
                node = copy;
                sample = std::exchange(child, child->firstChild);
            } else {
                // The link stays put, so the next sibling that finds memory takes the free place.
                // The skipped time never reaches childrenTotal and therefore shows up as the
                // parent's self time.
                child = child->nextSibling;
            }
        } else if (node != top) {
            // Totals already include what lies below, while memory does not until this sum. With
            // 100 bytes in a parent, 40 in its child and 10 in the grandchild, the child ends at
            // 50 and the parent at 150.
            node->parent->childrenTotal += node->total;
            node->parent->memory += node->memory;
            // The link must be taken before the node moves up, and the next sibling read before
            // the sample does.
            link = &node->nextSibling;
            node = node->parent;
            child = sample->nextSibling;
            sample = sample->parent;
        } else {
            return top;
        }
    }
}

void ProfilerProperty::FreeTree(Node* root)
{
    FreeTreeBottomUp(root, [this](Node* node) { m_NodePool.Deallocate(node); });
}

// Puts the longest total first and breaks ties by name, ignoring case. The flag keeps later visits
// from sorting again.
void ProfilerProperty::SortChildren(Node& node)
{
    if (node.sorted)
        return;
    node.sorted = true;
    std::vector<Node*> children;
    for (Node* child = node.firstChild; child; child = child->nextSibling)
        children.push_back(child);
    std::ranges::sort(children, [](const Node* a, const Node* b) {
        if (a->total != b->total)
            return a->total > b->total;
        if (a->info && b->info)
            return CompareIgnoreCase(a->info->name, b->info->name) < 0;
        // Just one of the two has info here, and the one without it goes first.
        if (a->info || b->info)
            return b->info != nullptr;
        return a < b;
    });
    // Relinks the nodes in their new order. The closing null matters, as the last child may still
    // point at one that now stands before it, which would make the list a loop.
    Node** link = &node.firstChild;
    for (Node* child : children) {
        *link = child;
        link = &child->nextSibling;
    }
    *link = nullptr;
}

// The root is the starting point and is never reported, so top-level samples have depth 1. Passing
// false skips everything below the current node.
bool ProfilerProperty::Next(bool enterChildren)
{
    if (!m_Current)
        return false;
    if (m_Current->firstChild && enterChildren) {
        SortChildren(*m_Current);
        m_Current = m_Current->firstChild;
        ++m_Depth;
    } else {
        // Climbs to the nearest ancestor with a sibling left. At the end the cursor rests on the
        // root, so a further call that enters children starts the walk over.
        while (!m_Current->nextSibling) {
            if (!m_Current->parent)
                return false;
            m_Current = m_Current->parent;
            --m_Depth;
        }
        if (!m_Current->parent)
            return false;
        m_Current = m_Current->nextSibling;
    }
    m_Name = m_Current->info ? m_Current->info->name : "";
    return true;
}

// Children can add up to more than their parent, and the unsigned difference would then wrap: a
// total of 10 with 12 in children gives 0.
uint64_t ProfilerProperty::GetSelfTotal() const
{
    return m_Current->childrenTotal >= m_Current->total ? 0 : m_Current->total - m_Current->childrenTotal;
}

// Measured against the root of the copied tree, not against the parent.
std::string ProfilerProperty::GetTotalPercent() const
{
    return FormatProfilerPercent(m_Current->total, m_View->total);
}

std::string ProfilerProperty::GetSelfPercent() const
{
    return FormatProfilerPercent(GetSelfTotal(), m_View->total);
}

std::string ProfilerProperty::GetCalls() const
{
    return FormatString("%u", static_cast<unsigned>(m_Current->calls));
}

std::string ProfilerProperty::GetMemory() const
{
    return FormatBytes(m_Current->memory);
}

std::string ProfilerProperty::GetTotalTime() const
{
    return FormatProfilerMilliseconds(m_Current->total);
}

std::string ProfilerProperty::GetSelfTime() const
{
    return FormatProfilerMilliseconds(GetSelfTotal());
}

// Writes nothing when the frame has no tree to show, and leaves that index selected in the
// history.
void WriteProfilerHierarchy(ProfilerHistory& history, int frameIndex, std::ostream& stream)
{
    ProfilerProperty property(history);
    if (!property.SetFrame(frameIndex))
        return;
    WritePadded(stream, "Profiler Function", kNameWidth);
    for (size_t column = 0; column < std::size(kColumnTitles); ++column)
        WritePadded(stream, kColumnTitles[column], kColumnWidths[column]);
    stream << '\n';
    while (stream && property.Next(true)) {
        // The indent is taken out of the name column to keep the numbers aligned: depth 3 uses 6
        // spaces and leaves 64 for the name. From depth 35 on no width is left.
        const int indent = 2 * property.GetDepth();
        stream << std::string(size_t(indent), ' ');
        WritePadded(stream, property.GetName(), kNameWidth - indent);
        const std::string columns[] = {property.GetTotalPercent(), property.GetSelfPercent(), property.GetCalls(),
                                       property.GetMemory(),       property.GetTotalTime(),   property.GetSelfTime()};
        for (size_t column = 0; column < std::size(columns); ++column)
            WritePadded(stream, columns[column], kColumnWidths[column]);
        stream << '\n';
    }
    stream.flush();
}

// The frame must have a root, as its time is read without a check. The table appears only if the
// history can already find the frame by its index.
void WriteProfilerFrameLog(ProfilerHistory& history, const ProfilerFrame& frame, std::ostream& stream)
{
    constexpr double kNanosecondsPerSecond = 1e9;
    // Nanoseconds per second times 100 percent: 0.008 s of processor time in a frame of 16000000
    // ns gives 6250 * 0.008 = 50 percent.
    constexpr double kPercentPerSecond = 1e11;
    // The root's time is taken as nanoseconds, while the frame's total is still in ticks and needs
    // converting. With 16 ms in the root and 20 ms in total, the rates are 62.5 and 50, and the
    // rating goes by the first.
    const double rootNanoseconds = static_cast<double>(frame.root->time);
    const double totalNanoseconds = static_cast<double>(ProfilerTicksToNanoseconds(frame.totalTicks));
    const double framerate = kNanosecondsPerSecond / rootNanoseconds;
    const double actualFramerate = kNanosecondsPerSecond / totalNanoseconds;

    // Flushing after each part keeps finished text from waiting in the stream's buffer.
    stream << '\n' << std::flush;
    stream << FormatString(" -- Frame %d Framerate: %.1f FPS Actual Framerate: %.1f [%s Framerate] Main Thread: %.2f%%",
                           frame.frameIndex, static_cast<double>(static_cast<float>(framerate)),
                           static_cast<double>(static_cast<float>(actualFramerate)), RateProfilerFramerate(framerate),
                           kPercentPerSecond / totalNanoseconds * frame.cpuTime)
           << '\n'
           << std::flush;
    if (!frame.marker.empty())
        stream << "Marker: " << frame.marker << '\n' << std::flush;
    stream << " Statistics \n" << std::flush;
    stream << FormatMemoryText(frame) << '\n' << std::flush;
    stream << FormatRenderingText(frame) << '\n' << std::flush;
    stream << FormatString("Visible Skinned Meshes: %d \t Animations: %d", frame.visibleSkinnedMeshes, frame.animations)
           << '\n'
           << std::flush;
    stream << '\n' << std::flush;
    WriteProfilerHierarchy(history, frame.frameIndex, stream);
}

} // namespace Vorna
