/*
 * Lets a test steer and watch a running player from inside. Every Update reports the input, then
 * reads a command file, looks up each line's first word in a table of actions and prints the
 * joined results as one answer. Engine messages arrive through callbacks registered for the class
 * and are logged in the same format. A trace command marks the next frame by its number, and the
 * update methods and some delayed calls compare or wait for that frame to print the order in which
 * they run.
 */
#include "Tests/Games/Probe/Probe.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Application/Application.h"
#include "Runtime/Application/Levels.h"
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Persistence/AsyncLoading.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace Vorna {
namespace {

// Address 0x10 lies in the unmapped first page, so the store faults. Volatile keeps the store from
// being dropped, and the attribute keeps the sanitizers from reporting it before the fault
// happens.
[[clang::no_sanitize("address", "undefined")]] void WriteToNowhere()
{
    *reinterpret_cast<volatile int*>(0x10) = 1;
}

// The depth starts at 0 and grows, so the stack runs out long before the exit condition could
// hold. Adding to the result after the call, and reading the volatile array, keeps each level's
// 512 bytes in use instead of letting the recursion become a loop.
int Recurse(int depth)
{
    volatile char frame[512] = {};
    return depth < 0 ? 0 : Recurse(depth + 1) + frame[depth % 512];
}

void OverflowStack()
{
    Recurse(0);
}

// Any kind but "overflow" writes to the bad address, and any place but "main" and "foreign" means
// a thread of the engine's own Thread class. A foreign thread is a plain std::thread. In both
// cases the caller waits for the thread.
void Crash(std::string_view kind, std::string_view place)
{
    void (*const fault)() = kind == "overflow" ? OverflowStack : WriteToNowhere;
    if (place == "main") {
        fault();
    } else if (place == "foreign") {
        std::thread(fault).join();
    } else {
        Thread thread;
        thread.Run(fault);
        thread.WaitForExit();
    }
}

/// The level, and the game objects by name. A star marks one that is inactive or hidden from clean-up.
std::string DescribeScene()
{
    // The multiset sorts the names and keeps duplicates, so the text does not depend on the order
    // in which the objects are found.
    std::multiset<std::string> names;
    for (const GameObject* object : FindObjectsOfType<GameObject>())
        names.insert(object->GetName() + (object->IsActive() && object->GetHideFlags() == HideFlags::None ? "" : "*"));
    std::string text = FormatString("%d %s:", GetLoadedLevel(), GetLoadedLevelName().c_str());
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

std::string DescribeScreen()
{
    const ScreenManager& screen = GetScreenManager();
    return FormatString("%dx%d %s%s", screen.GetWidth(), screen.GetHeight(), screen.IsFullScreen() ? "full" : "window",
                        screen.IsCursorLocked() ? " locked" : "");
}

/// Blue, with a red square in the bottom left corner.
void Paint(Object*, void*)
{
    GfxDevice& device = GetGfxDevice();
    // This clear comes before the scissor is enabled and so covers the whole screen; the red one
    // below is cut to the square.
    device.Clear(ClearBuffers::Color, {0, 0, 1, 1}, 1);
    device.SetScissorEnabled(true);
    constexpr int32_t kSide = 100;
    const bool countsFromTop = device.GetRenderer() == RendererKind::Direct3D9;
    // Direct3D 9 counts from the top: with a height of 180 the square begins at 180 - 100 = 80.
    // The other renderers count from the bottom, where it begins at 0.
    device.SetScissorRect({0, countsFromTop ? GetScreenManager().GetHeight() - kSide : 0, kSide, kSide});
    device.Clear(ClearBuffers::Color, {1, 0, 0, 1}, 1);
    // Left enabled, the scissor would also clip whatever is drawn later.
    device.SetScissorEnabled(false);
}

void PaintEveryFrame(const Object& owner)
{
    ScheduleDelayedCall(Paint, owner.GetInstanceID(), 0, nullptr, -1, nullptr,
                        DelayedCallMode::EndOfFrame | DelayedCallMode::WaitForNextFrame);
}

void LoadInBackground(std::string_view name)
{
    const LevelPaths paths = ResolveLevelPaths(name).value();
    LoadLevelAsync(paths.scene, paths.sharedAssets, paths.index, false);
}

} // namespace

VORNA_REGISTER_CLASS(Probe);

// Nothing of its own is stored, so both counters start from their defaults in the header.
template <class Visitor> void Probe::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
}

void Probe::InitializeClass()
{
    RegisterMessageCallback<&Probe::OnApplicationQuit>(MessageID::OnApplicationQuit);
    RegisterMessageCallback<&Probe::OnLevelWasLoaded>(MessageID::OnLevelWasLoaded);
    RegisterMessageCallback<&Probe::OnTransformChanged>(MessageID::OnTransformChanged);
    // The other messages go straight to methods; this one needs a lambda to turn its flag into a
    // word. std::get throws if the data holds anything but a bool.
    RegisterMessageCallback(kClassID, MessageID::OnApplicationPause,
                            [](Object& self, MessageID, const MessageData& data) {
                                static_cast<Probe&>(self).Report(std::get<bool>(data) ? "paused" : "resumed");
                            });
}

void Probe::AddToManager()
{
    Super::AddToManager();
    // Whatever is joined here has to be left again in RemoveFromManager.
    JoinBehaviourManager<FixedBehaviourManager>(*this);
    JoinBehaviourManager<LateBehaviourManager>(*this);
    Report("enabled");
}

void Probe::RemoveFromManager()
{
    Super::RemoveFromManager();
    LeaveBehaviourManager<FixedBehaviourManager>(*this);
    LeaveBehaviourManager<LateBehaviourManager>(*this);
}

void Probe::FixedUpdate()
{
    if (GetTimeManager().GetFrameCount() == m_TracedFrame)
        PrintToConsole("fixed ");
}

void Probe::Update()
{
    if (GetTimeManager().GetFrameCount() == m_TracedFrame)
        PrintToConsole("update ");
    ReportInput();
    // Commands run after this frame's "update " check, so a trace requested here cannot mark the
    // frame in progress.
    ObeyCommands();
}

void Probe::OnTransformChanged()
{
    if (GetTimeManager().GetFrameCount() == m_TracedFrame)
        PrintToConsole("moved ");
}

void Probe::LateUpdate()
{
    if (GetTimeManager().GetFrameCount() == m_TracedFrame)
        PrintToConsole("late ");
}

void Probe::OnApplicationQuit()
{
    // The count drops at every quit, even below zero, where quits go through as they do at zero.
    // After "cancel-quits 2" the first two are cancelled and the third is reported as "quitting".
    const bool cancels = m_QuitsToCancel-- > 0;
    if (cancels)
        GetInputManager().SetShouldQuit(false);
    Report(cancels ? "cancelled the quit" : "quitting");
}

void Probe::OnLevelWasLoaded(int32_t level)
{
    Report(FormatString("level %d", level));
}

void Probe::Report(const std::string& event) const
{
    PrintToConsole("[%s] %s\n", GetName().c_str(), event.c_str());
}

void Probe::ReportInput()
{
    const InputManager& input = GetInputManager();
    if (input.GetButtonDown("Fire1"))
        Report("fire");
    if (!input.GetInputString().empty())
        Report("typed " + input.GetInputString());
    if (const Vector3f position = input.GetMousePosition(); input.GetMouseButtonDown(1))
        Report(FormatString("clicked %g %g", position.x, position.y));
}

void Probe::ObeyCommands()
{
    std::ifstream file(PathToAbsolutePath("commands"));
    if (!file)
        return;
    // The file goes before its lines run, so they are carried out once, even if one of them
    // crashes the player. The open stream can still be read after the name is gone on POSIX
    // systems.
    DeleteFileOrDirectory("commands");
    std::string answer;
    for (std::string line; std::getline(file, line);)
        answer += Obey(line);
    // The line is printed even when no command had a result, which tells the sender that all were
    // carried out. Results are joined without a separator: "quality" giving 2 and "samples" giving
    // 4 read as "24".
    PrintToConsole("answer: %s\n", answer.c_str());
}

std::string Probe::Obey(const std::string& line)
{
    std::string verb, first, second, third;
    // Words that are absent stay empty, and those after the fourth are ignored. An action that
    // needs a number throws from std::stoi when its word is empty.
    std::istringstream(line) >> verb >> first >> second >> third;
    std::string answer;
    // The table is built anew for each line because its lambdas capture this line's words and
    // answer by reference.
    const std::map<std::string_view, std::function<void()>> actions = {
        {"quit", [] { GetInputManager().SetShouldQuit(true); }},
        {"cancel-quits", [&] { m_QuitsToCancel = std::stoi(first); }},
        {"keep", [&] { DontDestroyOnLoad(*this); }},
        {"load", [&] { PlayerLoadLevel(std::stoi(first), second == "additive"); }},
        {"load-named", [&] { PlayerLoadLevelByName(first, false); }},
        {"load-async", [&] { LoadInBackground(first); }},
        {"stream", [&] { GetPersistentManager().LoadFileStream(first, second); }},
        {"scene", [&] { answer = DescribeScene(); }},
        {"screen", [&] { answer = DescribeScreen(); }},
        {"resolution",
         [&] { GetScreenManager().RequestResolution({{std::stoi(first), std::stoi(second)}, third == "full"}); }},
        {"lock-cursor", [] { GetScreenManager().SetCursorLock(true); }},
        {"quality", [&] { answer = std::to_string(GetQualitySettings().GetCurrentIndex()); }},
        {"set-quality", [&] { GetQualitySettings().SetCurrentIndex(std::stoi(first), true); }},
        {"samples", [&] { answer = std::to_string(GetGfxDevice().GetStats().screenAntiAliasing); }},
        {"paint", [&] { PaintEveryFrame(*this); }},
        {"screenshot", [&] { QueueScreenshot(first); }},
        {"frame-rate", [&] { SetTargetFrameRate(std::stoi(first)); }},
        {"lag", [&] { answer = std::to_string(GetTimeManager().GetRealtime() - GetTimeManager().GetCurTime()); }},
        {"trace", [&] { TraceNextFrame(); }},
        {"text-cache",
         [&] {
             answer = FormatString("%zu entries %zu layouts", TextRendering::GetEntryCount(),
                                   TextRendering::GetLayoutCount());
         }},
        {"crash", [&] { Crash(first, second); }},
    };
    // An unknown verb, or an empty line, makes at() throw std::out_of_range.
    actions.at(verb)();
    return answer;
}

/// Makes that frame two fixed steps long, and has everything that runs in it say so.
void Probe::TraceNextFrame()
{
    TimeManager& time = GetTimeManager();
    // The current frame is already under way, so the next one is the first that can be traced from
    // its start.
    m_TracedFrame = time.GetFrameCount() + 1;
    // A frame of 0.04 seconds, at the default fixed step of 0.02.
    constexpr int32_t kFramesPerSecond = 25;
    time.SetCaptureFramerate(kFramesPerSecond);
    const auto say = [](Object*, void* text) { PrintToConsole("%s", static_cast<const char*>(text)); };
    // The mode decides when each text is printed, not its place in this list: "frame: " precedes
    // the fixed steps and "end" closes the line. The texts are literals, so their pointers are
    // still valid when the calls come, and the callback only reads them, which makes the
    // const_cast harmless.
    for (const auto& [mode, text] : {std::pair(DelayedCallMode::EndOfFrame, "end\n"),
                                     {DelayedCallMode::AfterUpdate, "after-update "},
                                     {DelayedCallMode::AfterFixedStep, "after-fixed "},
                                     {DelayedCallMode::BeforeFixedSteps, "frame: "}})
        ScheduleDelayedCall(say, GetInstanceID(), 0, const_cast<char*>(text), 0, nullptr,
                            mode | DelayedCallMode::WaitForNextFrame);
}

} // namespace Vorna
