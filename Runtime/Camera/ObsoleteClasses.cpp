#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"

// These do nothing, but stored games hold them.

namespace Vorna {

class Filter : public Component {
    VORNA_ABSTRACT_CLASS(Filter, Component)
};

class Pipeline final : public Component {
    VORNA_CLASS(Pipeline, Component)
};

class PipelineManager final : public LevelGameManager {
    VORNA_CLASS(PipelineManager, LevelGameManager)
};

VORNA_REGISTER_CLASS(Filter);
VORNA_REGISTER_CLASS(Pipeline);
VORNA_REGISTER_CLASS(PipelineManager);

} // namespace Vorna
