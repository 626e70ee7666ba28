#pragma once

#include "Tools/ShaderEmitter/Value.h"

#include <array>
#include <variant>
#include <vector>

// The expressions behind values.

namespace Vorna::Emitter {

inline constexpr std::string_view kAllComponents = "xyzw";

/// What the instruction sets of both devices have.
enum class Opcode {
    // Each component of the result comes from the same component of the operands.
    Move,
    Add,
    Multiply,
    MultiplyAdd,
    Min,
    Max,
    Fraction,
    IfNegative,
    // One number, in every component that is written.
    Dot3,
    Dot4,
    Reciprocal,
    ReciprocalRoot,
    Power,
    // These take a whole register as it is.
    Sample,
    SampleProjected,
    Discard,
};

constexpr bool IsComponentWise(Opcode opcode)
{
    return opcode < Opcode::Dot3;
}

constexpr bool TakesScalars(Opcode opcode)
{
    return opcode >= Opcode::Reciprocal && opcode <= Opcode::Power;
}

constexpr bool UsesTextureUnit(Opcode opcode)
{
    return opcode >= Opcode::Sample;
}

/// The content of a constant register.
struct Constant {
    enum class Kind { Literal, Float, Vector, MatrixRow };
    bool operator==(const Constant&) const = default;

    Kind kind;
    std::string property;
    int row = 0;
    std::array<float, 4> numbers{};
};

struct Varying {
    Value perVertex;
};

struct DeviceChoice {
    Value onOpenGL;
    Value onDirect3D;
};

struct Step {
    Opcode opcode;
    size_t width; ///< Of the result.
    std::vector<Value> operands;
    bool saturates = false;
    Sampler sampler;
};

/// The steps fill the components of one register, from the first on.
using Computation = std::vector<Step>;

struct Node {
    std::variant<Constant, Attribute, Varying, DeviceChoice, Computation> content;
    int height = 0; ///< The longest chain of computations that ends here.
};

/// Reports a mistake in a description, and ends the program.
[[noreturn]] void FailToEmit(std::string_view problem);

} // namespace Vorna::Emitter
