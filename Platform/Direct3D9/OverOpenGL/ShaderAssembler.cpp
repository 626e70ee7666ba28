#include "Platform/Direct3D9/OverOpenGL/ShaderAssembler.h"

#include "Runtime/Utilities/Owned.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <mojoshader.h>

namespace Vorna::D3D9 {
namespace {

constexpr char kBlanks[] = " \t\r";
constexpr char kDigits[] = "0123456789";

std::string_view TrimBlanks(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

/// Takes the text up to the separator, and the separator, off the front.
std::string_view TakeUntil(std::string_view& text, char separator)
{
    const std::string_view front = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(front.size() + 1, text.size()));
    return front;
}

bool TakePrefix(std::string_view& text, std::string_view prefix)
{
    const bool found = text.starts_with(prefix);
    text.remove_prefix(found ? prefix.size() : 0);
    return found;
}

/// The word that the marker starts, up to the next marker of either kind.
std::string_view FindSuffix(std::string_view operand, char marker)
{
    const size_t start = std::min(operand.find(marker), operand.size());
    return operand.substr(start, operand.find_first_of("._", start + 1) - start);
}

/// The assembler wants the modifier before the selector, and refuses "1-" beside a sign or a modifier. That
/// complement is taken first, by a move into a temporary that the shader's version does not know of.
std::string SimplifyOperand(std::string_view operand, std::string& moves, int& spareTemporary)
{
    const std::string sign = TakePrefix(operand, "-") ? "-" : "";
    const bool complemented = TakePrefix(operand, "1-");
    const std::string name(operand.substr(0, operand.find_first_of("._")));
    const std::string modifier(FindSuffix(operand, '_'));
    const std::string selector(FindSuffix(operand, '.'));

    if (!complemented)
        return sign + name + modifier + selector;
    if (sign.empty() && modifier.empty())
        return "1-" + name + selector;
    const std::string temporary = 'r' + std::to_string(spareTemporary++);
    moves += "mov " + temporary + ", 1-" + name + '\n';
    return sign + temporary + modifier + selector;
}

std::string SimplifyInstruction(std::string_view line)
{
    constexpr int kFirstSpareTemporary = 4;

    line = TrimBlanks(line.substr(0, std::min(line.find("//"), line.find(';'))));
    if (line.starts_with("def"))
        return std::string(line);
    // A pair writes different channels, so it can as well run in turn, with a move in between.
    TakePrefix(line, "+");

    std::string moves;
    std::string instruction(TakeUntil(line, ','));
    for (int spareTemporary = kFirstSpareTemporary; !line.empty();)
        instruction += ", " + SimplifyOperand(TrimBlanks(TakeUntil(line, ',')), moves, spareTemporary);
    return moves + instruction;
}

std::string SimplifyPixelShader11(std::string_view text)
{
    std::string simplified;
    while (!text.empty())
        simplified += SimplifyInstruction(TakeUntil(text, '\n')) + '\n';
    return simplified;
}

/// The first number in the text, or 0.
uint32_t FindNumber(std::string_view text)
{
    uint32_t number = 0;
    text.remove_prefix(std::min(text.find_first_of(kDigits), text.size()));
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

/// The lowest register that relative addressing counts from, written as c61[a0.x] or as c[a0.x + 61].
std::optional<uint32_t> FindArrayStart(std::string_view text)
{
    std::optional<uint32_t> lowest;
    for (size_t open = text.find("[a"); open != text.npos; open = text.find("[a", open + 1)) {
        const size_t nameEnd = text.substr(0, open).find_last_not_of(kDigits) + 1;
        std::string_view index = text.substr(open, text.find(']', open) - open);
        TakeUntil(index, '+');
        const uint32_t start = FindNumber(text.substr(nameEnd, open - nameEnd)) + FindNumber(index);
        lowest = std::min(lowest.value_or(kFloatRegisterCount - 1), start);
    }
    return lowest;
}

/// Without an array in the constant table, relative addressing cannot be translated.
MOJOSHADER_symbol DescribeArray(uint32_t start)
{
    const uint32_t count = kFloatRegisterCount - start;
    return {"indexed",
            MOJOSHADER_SYMREGSET_FLOAT4,
            start,
            count,
            {MOJOSHADER_SYMCLASS_VECTOR, MOJOSHADER_SYMTYPE_FLOAT, 1, 4, count}};
}

} // namespace

AssembledShader Assemble(std::string_view text)
{
    const std::string source = text.starts_with("ps_1_1") ? SimplifyPixelShader11(text) : std::string(text);
    const std::optional<uint32_t> arrayStart = FindArrayStart(source);
    const MOJOSHADER_symbol array = DescribeArray(arrayStart.value_or(0));

    const Owned<const MOJOSHADER_parseData, MOJOSHADER_freeParseData> data(
        MOJOSHADER_assemble("shader", source.c_str(), source.size(), nullptr, 0, &array, arrayStart ? 1 : 0, nullptr, 0,
                            nullptr, nullptr, nullptr, nullptr, nullptr));

    AssembledShader shader;
    for (const MOJOSHADER_error& error : std::span(data->errors, data->error_count))
        shader.errors += FormatString("(%d): %s\n", error.error_position, error.error);
    if (data->error_count > 0 || !data->output) {
        shader.result = Result::Fail;
        return shader;
    }
    const auto bytes = std::as_bytes(std::span(data->output, data->output_len));
    shader.byteCode.assign(bytes.begin(), bytes.end());
    return shader;
}

} // namespace Vorna::D3D9
