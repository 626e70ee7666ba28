#pragma once

#include "Runtime/Settings/QualitySettings.h"

namespace Vorna {

/// Passes a quality level on to the subsystems.
class PlayerQualityHost final : public QualityHost {
public:
    void SetAnisotropicMode(int32_t mode) override;
    void SetMasterTextureLimit(int32_t limit) override;
    void RequestDisplayRebuild() override;
};

} // namespace Vorna
