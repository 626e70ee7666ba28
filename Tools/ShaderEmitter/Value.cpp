/*
 * Builds the expression graph behind the arithmetic on values. A value is a light handle: a shared
 * node that is never changed, the letters picked from it and a sign, so picking and negating reuse
 * the node. Arithmetic passes through width checks into a new node that refers to its operands.
 * Where an operand is a single plain step, that step may be copied into the new node instead,
 * which is how sums, joins and clamps save instructions.
 */
#include "Tools/ShaderEmitter/Node.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace Vorna::Emitter {
namespace {

Value MakeValue(Node node, size_t width)
{
    if (width > kAllComponents.size())
        FailToEmit("a value has more than four components");
    return {std::make_shared<const Node>(std::move(node)), kAllComponents.substr(0, width)};
}

// Steps lie side by side: widths 3 and 1 make one value of four components. The height is one more
// than that of the highest operand, so a node always stands above what it reads.
Value Compute(Computation steps)
{
    size_t width = 0;
    int height = 0;
    for (const Step& step : steps) {
        width += step.width;
        for (const Value& operand : step.operands)
            height = std::max(height, operand.node->height + 1);
    }
    return MakeValue({std::move(steps), height}, width);
}

// The widest operand sets the width, and single numbers go with it: widths 3 and 1 pass, 3 and 2
// end the program. There must be at least one operand.
Value ComputeEach(Opcode opcode, std::vector<Value> operands)
{
    const size_t width = std::ranges::max(operands, {}, &Value::GetWidth).GetWidth();
    for (const Value& operand : operands) {
        if (operand.GetWidth() != width && operand.GetWidth() != 1)
            FailToEmit("the widths of two operands differ");
    }
    return Compute({{opcode, width, std::move(operands)}});
}

Value ComputeScalar(Opcode opcode, std::vector<Value> operands)
{
    if (std::ranges::max(operands, {}, &Value::GetWidth).GetWidth() != 1)
        FailToEmit("a vector stands where a single number must");
    return Compute({{opcode, 1, std::move(operands)}});
}

/// The arithmetic that gives just this value, so that it can become part of another instruction; else a copy.
Step GetLastStep(const Value& value)
{
    const auto* steps = std::get_if<Computation>(&value.node->content);
    // A step has no place for a sign on its result, nor for reordered components, so such values
    // need a move. Computations of several steps do too.
    if (steps && steps->size() == 1 && !value.isNegated) {
        const Step& step = steps->front();
        if (!UsesTextureUnit(step.opcode) && value.components == kAllComponents.substr(0, step.width))
            return step;
    }
    return {Opcode::Move, value.GetWidth(), {value}};
}

Value ReciprocalLength(const Value& a)
{
    return ComputeScalar(Opcode::ReciprocalRoot, {Dot(a, a)});
}

} // namespace

void FailToEmit(std::string_view problem)
{
    // The view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "Cannot write a GPU program: %.*s\n", static_cast<int>(problem.size()), problem.data());
    std::abort();
}

Value::Value(float number) : Value(Literal({number, number, number, number})["x"]) {}

Value::Value(std::shared_ptr<const Node> source, std::string_view selection)
    : node(std::move(source)), components(selection)
{
}

Value Value::operator[](std::string_view selection) const
{
    Value picked = *this;
    picked.components.clear();
    for (const char letter : selection) {
        // Letters count within the current selection: "y" of "yzx" is the node's "z". An unknown
        // letter is not found, which gives a huge index and fails the same check.
        const size_t index = kAllComponents.find(letter);
        if (index >= GetWidth())
            FailToEmit("a value lacks the components " + std::string(selection));
        picked.components += components[index];
    }
    return picked;
}

Value Value::operator-() const
{
    Value opposite = *this;
    opposite.isNegated = !isNegated;
    return opposite;
}

Value Literal(std::initializer_list<float> numbers)
{
    Constant constant{Constant::Kind::Literal};
    // The copy stops at the array's end, so a list that is too long does no harm before MakeValue
    // rejects its width.
    std::copy_n(numbers.begin(), std::min(numbers.size(), constant.numbers.size()), constant.numbers.begin());
    return MakeValue({constant}, numbers.size());
}

Value Input(Attribute attribute)
{
    const bool isTexCoord = attribute == Attribute::TexCoord0 || attribute == Attribute::TexCoord1;
    return MakeValue({attribute}, isTexCoord ? 2 : attribute == Attribute::Normal ? 3 : 4);
}

Value Float(std::string_view property)
{
    return MakeValue({Constant{Constant::Kind::Float, std::string(property)}}, 1);
}

Value Vector(std::string_view property)
{
    return MakeValue({Constant{Constant::Kind::Vector, std::string(property)}}, 4);
}

Value MatrixRow(std::string_view property, int row)
{
    return MakeValue({Constant{Constant::Kind::MatrixRow, std::string(property), row}}, 4);
}

Value Interpolate(const Value& perVertex)
{
    return MakeValue({Varying{perVertex}}, perVertex.GetWidth());
}

Value PerDevice(const Value& onOpenGL, const Value& onDirect3D)
{
    // Both choices stay in the node, as one graph serves both devices; whatever is built on top
    // needs a single width.
    if (onOpenGL.GetWidth() != onDirect3D.GetWidth())
        FailToEmit("the widths for the two devices differ");
    return MakeValue({DeviceChoice{onOpenGL, onDirect3D}}, onOpenGL.GetWidth());
}

Value Join(std::initializer_list<Value> parts)
{
    Computation steps;
    std::ranges::transform(parts, std::back_inserter(steps), GetLastStep);
    return Compute(std::move(steps));
}

// Folds a product into a multiply-add, looking at the right operand first: in a * b + c * d, c * d
// is folded and a * b is the addend. A saturated product stays apart, since it must be clamped
// before the addition. A negated one arrives as a move and is not folded either.
Value operator+(const Value& a, const Value& b)
{
    for (const auto& [product, addend] : {std::pair(b, a), std::pair(a, b)}) {
        if (const Step step = GetLastStep(product); step.opcode == Opcode::Multiply && !step.saturates)
            return ComputeEach(Opcode::MultiplyAdd, {step.operands[0], step.operands[1], addend});
    }
    return ComputeEach(Opcode::Add, {a, b});
}

Value operator-(const Value& a, const Value& b)
{
    return a + -b;
}

Value operator*(const Value& a, const Value& b)
{
    return ComputeEach(Opcode::Multiply, {a, b});
}

Value operator/(const Value& a, const Value& scalar)
{
    return a * ComputeScalar(Opcode::Reciprocal, {scalar});
}

Value Min(const Value& a, const Value& b)
{
    return ComputeEach(Opcode::Min, {a, b});
}

Value Max(const Value& a, const Value& b)
{
    return ComputeEach(Opcode::Max, {a, b});
}

Value Fraction(const Value& a)
{
    return ComputeEach(Opcode::Fraction, {a});
}

Value Power(const Value& scalar, const Value& exponent)
{
    return ComputeScalar(Opcode::Power, {scalar, exponent});
}

Value Lerp(const Value& from, const Value& to, const Value& share)
{
    // The product stands alone on one side of the sum, so it folds into a multiply-add. From 2 to
    // 6 with a share of 0.25 gives 3.
    return from + (to - from) * share;
}

Value Sine(const Value& radians)
{
    // Neither device has a sine for vertices. The angle is brought into [-pi, pi) by whole turns, and a parabola
    // through the zeros and peaks there is bent toward the curve.
    constexpr float kPi = std::numbers::pi_v<float>;
    // For 3 pi / 2, the fraction of 0.75 + 0.5 is 0.25, which becomes -pi / 2. Adding the half
    // before the fraction and taking off pi after it centres the range on zero.
    const Value turned = Fraction(radians * (0.5f / kPi) + 0.5f) * (2 * kPi) - kPi;
    // The larger of a number and its opposite is its absolute value, which gives the parabola the
    // sign of the angle.
    const Value parabola = turned * (4 / kPi) - turned * Max(turned, -turned) * (4 / (kPi * kPi));
    // Zeros and peaks stay put, as the bracket is 0 there. At pi / 6 the parabola gives 0.5556,
    // and 0.5556 + (0.3086 - 0.5556) * 0.225 is 0.5.
    return parabola + (parabola * Max(parabola, -parabola) - parabola) * 0.225f;
}

Value Dot(const Value& a, const Value& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetWidth() == 1)
        FailToEmit("a dot product needs two vectors of one width");
    // Two components are spelled out as a multiply and a multiply-add; only three and four have an
    // opcode here.
    if (a.GetWidth() == 2)
        return a["x"] * b["x"] + a["y"] * b["y"];
    return Compute({{a.GetWidth() == 3 ? Opcode::Dot3 : Opcode::Dot4, 1, {a, b}}});
}

Value Cross(const Value& a, const Value& b)
{
    // With (1, 0, 0) and (0, 1, 0), the first product is (0, 0, 1) and the second is zero.
    return a["yzx"] * b["zxy"] - a["zxy"] * b["yzx"];
}

Value Length(const Value& a)
{
    // For (3, 4) the reciprocal length is 1 / 5, and its reciprocal 5. A single number ends the
    // program in Dot.
    return ComputeScalar(Opcode::Reciprocal, {ReciprocalLength(a)});
}

Value Normalize(const Value& a)
{
    return a * ReciprocalLength(a);
}

Value Transform(std::string_view matrixProperty, const Value& pointOrDirection)
{
    const size_t width = pointOrDirection.GetWidth();
    Computation steps;
    for (size_t index = 0; index < width; ++index) {
        // Cutting the row to the vector's width drops the fourth column for a direction, so
        // translation leaves it alone.
        const Value row = MatrixRow(matrixProperty, static_cast<int>(index))[kAllComponents.substr(0, width)];
        // Each dot product ends in a step of width 1, and together these form one node as wide as
        // the input.
        steps.push_back(GetLastStep(Dot(row, pointOrDirection)));
    }
    return Compute(std::move(steps));
}

Value Saturate(const Value& a)
{
    // The flag is set on a copy, so other users of the value still see it unclamped.
    Step step = GetLastStep(a);
    step.saturates = true;
    return Compute({step});
}

Value IfNegative(const Value& test, const Value& then, const Value& otherwise)
{
    return ComputeEach(Opcode::IfNegative, {test, then, otherwise});
}

Value Sample(const Sampler& sampler, const Value& coordinates)
{
    // A sample has four components whatever the texture; narrower results are picked afterwards.
    return Compute({{.opcode = Opcode::Sample, .width = 4, .operands = {coordinates}, .sampler = sampler}});
}

Value SampleProjected(const Sampler& sampler, const Value& coordinates)
{
    return Compute({{.opcode = Opcode::SampleProjected, .width = 4, .operands = {coordinates}, .sampler = sampler}});
}

} // namespace Vorna::Emitter
