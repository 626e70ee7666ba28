#pragma once

#include "Runtime/ShadeLang/Pass.h"

// The passes that need cameras, render textures or scripts. Here is what shader text says of them; the work is done
// from above, by the SpecialPassHost. Without one they cannot run.

namespace Vorna::ShadeLang {

/// The texture that a grab or off-screen pass fills.
struct TargetOptions {
    FloatRef borderScale;
    int32_t textureSize = 0;   ///< In pixels; 0 takes the size from the scale.
    float textureScale = 0.5f; ///< Of the current target.
    FastPropertyName textureName;
};

struct OffscreenClear {
    VectorRef color;
    bool clearsColor = false;
    bool clearsDepth = false;
};

/// The script behind one script pass. It is kept alive through each call, even if the script destroys the shader.
class PassScript {
public:
    virtual ~PassScript() = default;

    virtual bool IsSupported() = 0;
    /// Whether to draw.
    virtual bool Apply() = 0;
    virtual void OnBecameVisible() = 0;
    virtual void OnBecameInvisible() = 0;
};

/// What is to happen after a pass's draws, the host arranges with SetPassEndCallback.
class SpecialPassHost {
public:
    virtual ~SpecialPassHost() = default;

    virtual bool SupportsTexturePasses() const = 0;
    /// Copies what is drawn so far into the texture that later passes read.
    virtual void Grab(const TargetOptions& target) = 0;
    /// Turns drawing to the off-screen texture.
    virtual void BeginOffscreen(const TargetOptions& target, const OffscreenClear& clear) = 0;
    /// Null when scripts cannot run.
    virtual std::shared_ptr<PassScript> CreatePassScript(const std::string& scriptName) = 0;
};

/// The host is borrowed, and must be there before shaders with such passes are parsed.
void SetSpecialPassHost(SpecialPassHost* host);

class TexturePass : public Pass {
public:
    TargetOptions& GetTargetOptions() { return m_Target; }
    bool Prepare() override;

protected:
    using Pass::Pass;

    TargetOptions m_Target;
};

/// Draws nothing itself.
class GrabPass final : public TexturePass {
public:
    explicit GrabPass(const PassState& state);

    std::shared_ptr<Pass> Clone() const override { return std::make_shared<GrabPass>(*this); }
    void AddChannels(ChannelAssigns& target, bool& usesGrabPass) override;
    bool Apply() override;
};

class OffscreenPass final : public TexturePass {
public:
    explicit OffscreenPass(const PassState& state) : TexturePass(state) {}

    OffscreenClear& GetClear() { return m_Clear; }

    std::shared_ptr<Pass> Clone() const override { return std::make_shared<OffscreenPass>(*this); }
    bool Apply() override;

private:
    OffscreenClear m_Clear;
};

/// Leaves the device to its script: its own render state is never applied.
class ScriptPass final : public Pass {
public:
    explicit ScriptPass(const PassState& state) : Pass(state) {}
    /// The copy gets a script of its own.
    ScriptPass(const ScriptPass& other) : Pass(other), m_ScriptName(other.m_ScriptName) {}

    const std::string& GetScriptName() const { return m_ScriptName; }
    void SetScriptName(std::string_view name) { m_ScriptName = name; }

    std::shared_ptr<Pass> Clone() const override { return std::make_shared<ScriptPass>(*this); }
    bool Prepare() override;
    bool Apply() override;
    bool IsScriptPass() const override { return true; }
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    std::shared_ptr<PassScript> GetScript();

    std::string m_ScriptName;
    std::shared_ptr<PassScript> m_Script;
};

} // namespace Vorna::ShadeLang
