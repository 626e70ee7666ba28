#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

#include <string>

namespace Vorna {

/// A native component through which a test looks into a running player, and does there what no script can, such as
/// crashing a thread. It logs what happens to it as "[name of its game object] event". In each frame it carries out
/// the lines of the file "commands" in the data folder, if there is one, and logs "answer: " with their results.
class Probe final : public Behaviour {
    VORNA_CLASS_WITH_ID(Probe, Behaviour, 240, false)

public:
    static void InitializeClass();
    template <class Visitor> void Transfer(Visitor& transfer);

    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    void AddToManager() override;
    void RemoveFromManager() override;

    void Report(const std::string& event) const;
    void ReportInput();
    void ObeyCommands();
    std::string Obey(const std::string& line);
    void TraceNextFrame();

    void OnApplicationQuit();
    void OnLevelWasLoaded(int32_t level);
    void OnTransformChanged();

    int32_t m_QuitsToCancel = 0;
    int32_t m_TracedFrame = -1;
};

} // namespace Vorna
