#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/RenderLayer.h"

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

/// Stored cameras have one, but they draw halos without it too.
class HaloLayer final : public RenderLayer {
    VORNA_CLASS(HaloLayer, RenderLayer)
};

VORNA_REGISTER_CLASS(Filter);
VORNA_REGISTER_CLASS(Pipeline);
VORNA_REGISTER_CLASS(PipelineManager);
VORNA_REGISTER_CLASS(HaloLayer);

} // namespace Vorna
