#pragma once

#include "Tools/ShaderEmitter/Node.h"

#include <optional>

namespace Vorna::Emitter {

enum class Device { OpenGL, Direct3D };
enum class Stage { Vertex, Fragment };

enum class RegisterFile { Temporary, Constant, Attribute, Varying, Position, FogDistance, Color };

struct Register {
    bool operator==(const Register&) const = default;

    RegisterFile file;
    size_t index = 0;
};

struct Operand {
    Register place;
    /// Of a target, those that are written. Of a source, the one that each of the four lanes reads.
    std::string components{kAllComponents};
    bool isNegated = false;
};

struct Instruction {
    Opcode opcode;
    std::optional<Operand> target;
    std::vector<Operand> sources;
    bool saturates = false;
    std::optional<size_t> textureUnit;
};

/// A program as instructions on registers. It keeps to the rules of the stricter device, so either can print it.
struct Listing {
    Stage stage;
    std::vector<Instruction> instructions;
    size_t temporaryCount = 0;

    // What it reads, by register or texture unit.
    std::vector<Constant> constants;
    std::vector<Attribute> attributes;
    std::vector<const Varying*> varyings;
    std::vector<Sampler> samplers;
};

struct Result {
    Register place;
    Value value;
};

/// Computes the results, after dropping the fragment where `coverage` is negative. The listing points into the values.
Listing Compile(Device device, Stage stage, const std::vector<Result>& results,
                const std::optional<Value>& coverage = {});

} // namespace Vorna::Emitter
