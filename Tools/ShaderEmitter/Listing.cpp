#include "Tools/ShaderEmitter/Listing.h"

#include <algorithm>
#include <map>

namespace Vorna::Emitter {
namespace {

// The limits of vs_2_0 and ps_2_0.
constexpr size_t kMaxTemporaries = 12;
constexpr size_t kMaxVaryings = 8;
constexpr size_t kMaxFragmentConstants = 32;
constexpr ptrdiff_t kMaxFragmentArithmetic = 64;
constexpr std::string_view kFragmentSwizzles[] = {"xyzw", "xxxx", "yyyy", "zzzz", "wwww", "yzxw", "zxyw", "wzyx"};

/// In a swizzle, a lane whose content does not matter.
constexpr char kAnyComponent = '_';

template <class T> size_t FindOrAppend(std::vector<T>& list, const T& element)
{
    const size_t index = std::ranges::find(list, element) - list.begin();
    if (index == list.size())
        list.push_back(element);
    return index;
}

bool Satisfies(std::string_view swizzle, std::string_view wanted)
{
    return std::ranges::equal(swizzle, wanted,
                              [](char has, char wants) { return wants == kAnyComponent || wants == has; });
}

/// The swizzle that brings the components of an operand to the lanes in which the step reads them.
std::string Align(std::string_view components, const Step& step, size_t firstLane)
{
    std::string swizzle(kAllComponents.size(), kAnyComponent);
    if (components.size() == 1)
        std::ranges::fill(swizzle, components[0]);
    else
        swizzle.replace(IsComponentWise(step.opcode) ? firstLane : 0, components.size(), components);
    return swizzle;
}

/// Turns expressions into instructions, with a new temporary for every result.
class Compiler {
public:
    Compiler(Device device, Stage stage) : m_Device(device), m_Listing{stage} {}

    void Discard(const Value& coverage)
    {
        const Operand test = Evaluate(coverage["xxxx"]);
        m_Listing.instructions.push_back({.opcode = Opcode::Discard, .sources = {CopyToTemporary(test)}});
    }

    void Store(const Result& result)
    {
        Perform({Opcode::Move, result.value.GetWidth(), {result.value}}, result.place, 0);
    }

    Listing Finish() { return std::move(m_Listing); }

private:
    bool IsForFragments() const { return m_Listing.stage == Stage::Fragment; }
    Register NewTemporary() { return {RegisterFile::Temporary, m_Listing.temporaryCount++}; }

    Operand Evaluate(const Value& value)
    {
        if (const auto* choice = std::get_if<DeviceChoice>(&value.node->content)) {
            const Value chosen = (m_Device == Device::OpenGL ? choice->onOpenGL : choice->onDirect3D)[value.components];
            return Evaluate(value.isNegated ? -chosen : chosen);
        }
        if (!m_Places.contains(value.node))
            m_Places.emplace(value.node, Place(*value.node));
        return {m_Places.at(value.node), value.components, value.isNegated};
    }

    Register Place(const Node& node)
    {
        if (const auto* steps = std::get_if<Computation>(&node.content))
            return Compute(*steps);
        if (const auto* constant = std::get_if<Constant>(&node.content))
            return PlaceConstant(*constant);
        if (const auto* varying = std::get_if<Varying>(&node.content); varying && IsForFragments())
            return {RegisterFile::Varying, FindOrAppend(m_Listing.varyings, varying)};
        if (const auto* attribute = std::get_if<Attribute>(&node.content); attribute && !IsForFragments())
            return {RegisterFile::Attribute, FindOrAppend(m_Listing.attributes, *attribute)};
        FailToEmit("an input must be interpolated exactly once on its way to a fragment");
    }

    /// A matrix is always sent whole, to four registers in a row.
    Register PlaceConstant(const Constant& constant)
    {
        for (int row = 0; constant.kind == Constant::Kind::MatrixRow && row < 4; ++row)
            FindOrAppend(m_Listing.constants, {constant.kind, constant.property, row});
        return {RegisterFile::Constant, FindOrAppend(m_Listing.constants, constant)};
    }

    Register Compute(const Computation& steps)
    {
        const Register target = NewTemporary();
        size_t lane = 0;
        for (const Step& step : steps) {
            Perform(step, target, lane);
            lane += step.width;
        }
        return target;
    }

    void Perform(const Step& step, Register target, size_t firstLane)
    {
        if (!IsForFragments() && (step.saturates || step.opcode == Opcode::IfNegative || UsesTextureUnit(step.opcode)))
            FailToEmit("a vertex is asked for what only a fragment can do");

        // The longest chain goes first, so that few results wait in registers meanwhile.
        Evaluate(std::ranges::max(step.operands, {}, [](const Value& operand) { return operand.node->height; }));
        std::vector<Operand> sources;
        for (const Value& operand : step.operands)
            sources.push_back(Evaluate(operand));

        Instruction instruction{.opcode = step.opcode,
                                .target = Operand{target, std::string(kAllComponents.substr(firstLane, step.width))},
                                .saturates = step.saturates};
        for (Operand& source : sources) {
            source.components = Align(source.components, step, firstLane);
            Operand readable = CanRead(instruction, source) ? Complete(source) : CopyToTemporary(source);
            if (TakesScalars(step.opcode))
                readable.components.assign(kAllComponents.size(), readable.components[0]);
            instruction.sources.push_back(readable);
        }
        if (UsesTextureUnit(step.opcode))
            instruction.textureUnit = FindOrAppend(m_Listing.samplers, step.sampler);
        m_Listing.instructions.push_back(std::move(instruction));
    }

    bool CanSwizzle(std::string_view wanted) const
    {
        return !IsForFragments() ||
               std::ranges::any_of(kFragmentSwizzles, [&](std::string_view legal) { return Satisfies(legal, wanted); });
    }

    /// Whether the instruction can take this source besides those that it has.
    bool CanRead(const Instruction& instruction, const Operand& source) const
    {
        const RegisterFile file = source.place.file;
        if (UsesTextureUnit(instruction.opcode))
            return file != RegisterFile::Constant && !source.isNegated && Satisfies(kAllComponents, source.components);

        const auto takesTheOnlyPort = [&](const Operand& other) {
            return file != RegisterFile::Temporary && other.place.file == file && other.place != source.place;
        };
        return CanSwizzle(source.components) && std::ranges::none_of(instruction.sources, takesTheOnlyPort);
    }

    /// Settles the lanes that do not matter.
    static Operand Complete(Operand source)
    {
        const auto* legal = std::ranges::find_if(
            kFragmentSwizzles, [&](std::string_view swizzle) { return Satisfies(swizzle, source.components); });
        if (legal != std::end(kFragmentSwizzles))
            source.components = *legal;
        std::ranges::replace(source.components, kAnyComponent,
                             source.components[source.components.find_first_not_of(kAnyComponent)]);
        return source;
    }

    Operand CopyToTemporary(const Operand& source)
    {
        const Register copy = NewTemporary();
        const auto move = [&](std::string lanes, std::string swizzle) {
            const Operand from = Complete({source.place, std::move(swizzle), source.isNegated});
            m_Listing.instructions.push_back({Opcode::Move, Operand{copy, std::move(lanes)}, {from}});
        };
        if (CanSwizzle(source.components)) {
            move(std::string(kAllComponents), source.components);
            return {copy};
        }
        for (size_t lane = 0; lane < kAllComponents.size(); ++lane) {
            if (source.components[lane] != kAnyComponent)
                move({kAllComponents[lane]}, std::string(kAllComponents.size(), source.components[lane]));
        }
        return {copy};
    }

    Device m_Device;
    Listing m_Listing;
    std::map<std::shared_ptr<const Node>, Register> m_Places;
};

void ForEachTemporary(Instruction& instruction, auto visit)
{
    if (instruction.target && instruction.target->place.file == RegisterFile::Temporary)
        visit(instruction.target->place.index);
    for (Operand& source : instruction.sources) {
        if (source.place.file == RegisterFile::Temporary)
            visit(source.place.index);
    }
}

/// Lets results share a register whose lives do not overlap.
void ReuseTemporaries(Listing& listing)
{
    std::vector<const Instruction*> lastUse(listing.temporaryCount);
    for (Instruction& instruction : listing.instructions)
        ForEachTemporary(instruction, [&](size_t result) { lastUse[result] = &instruction; });

    std::vector<size_t> heldResults;
    for (Instruction& instruction : listing.instructions) {
        ForEachTemporary(instruction, [&](size_t& index) {
            const auto isDead = [&](size_t result) { return lastUse[result] < &instruction; };
            const auto vacant = std::ranges::find_if(heldResults, isDead);
            if (vacant != heldResults.end() && std::ranges::count(heldResults, index) == 0)
                *vacant = index;
            index = FindOrAppend(heldResults, index);
        });
    }
    listing.temporaryCount = heldResults.size();
}

void CheckLimits(const Listing& listing)
{
    const auto isArithmetic = [](const Instruction& instruction) { return !UsesTextureUnit(instruction.opcode); };
    if (listing.temporaryCount > kMaxTemporaries)
        FailToEmit("it needs too many temporaries");
    if (listing.varyings.size() > kMaxVaryings)
        FailToEmit("it interpolates too many values");
    if (listing.stage == Stage::Vertex)
        return;
    if (listing.constants.size() > kMaxFragmentConstants)
        FailToEmit("its fragments read too many constants");
    if (std::ranges::count_if(listing.instructions, isArithmetic) > kMaxFragmentArithmetic)
        FailToEmit("its fragments take too many instructions");
}

} // namespace

Listing Compile(Device device, Stage stage, const std::vector<Result>& results, const std::optional<Value>& coverage)
{
    Compiler compiler(device, stage);
    if (coverage)
        compiler.Discard(*coverage);
    for (const Result& result : results)
        compiler.Store(result);

    Listing listing = compiler.Finish();
    ReuseTemporaries(listing);
    CheckLimits(listing);
    return listing;
}

} // namespace Vorna::Emitter
