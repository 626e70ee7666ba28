/*
 * Turns the binding tables into C# source text. WriteCSharp prints the enums and then a partial
 * class for each class binding, where a MemberWriter handles one table line by comparing its C#
 * declaration with the native signature. Text and errors gather in the same CSharpSource, and a
 * failure does not stop the writing, so one run can report several mistakes. A caller therefore
 * has to look at the errors before it uses the text.
 */
#include "Tools/BindingEmitter/CSharpWriter.h"

#include "Runtime/Export/Frame/Declaration.h"
#include "Runtime/Export/Frame/ScriptApi.h"

#include <set>

namespace Vorna {
namespace {

using Kind = ScriptType::Kind;

// Opens the namespace that WriteCSharp closes after the last class.
constexpr std::string_view kPreamble = "// Printed by the build from the tables in Runtime/Export.\n\n"
                                       "using System;\n"
                                       "using System.Collections;\n"
                                       "using System.Runtime.CompilerServices;\n\n"
                                       "namespace VornaEngine {\n";
// Ends in a space, so that modifiers or an accessor can follow directly.
constexpr std::string_view kInternalCall = "[MethodImpl(MethodImplOptions.InternalCall)] ";

// Appends the pieces from left to right. Numbers have to be turned into text by the caller.
template <class... Pieces> std::string Join(const Pieces&... pieces)
{
    std::string text;
    (text.append(pieces), ...);
    return text;
}

// One parameter in the spellings that the writer needs: the declaration goes into a member's head,
// the argument into a call that passes it on.
struct Parameter {
    std::string declaration; ///< "out float angle"
    std::string argument;    ///< "out angle"
    // C# text that is copied as it stands. Empty means that there is no default.
    std::string defaultValue;
    // True just for a record passed by value. One passed by reference has the kind Reference
    // instead.
    bool isRecord = false;
};

// Puts the parameters in parentheses, separated by commas, with `spell` choosing the text for each
// index. An empty span gives "()".
template <class Spell> std::string List(std::span<const Parameter> parameters, Spell spell)
{
    std::string list;
    for (size_t i = 0; i < parameters.size(); ++i)
        list += Join(i == 0 ? "" : ", ", spell(i, parameters[i]));
    return Join("(", list, ")");
}

/// C# takes only constants as defaults, so those up to the last struct among them become overloads.
size_t FindFirstConstantDefault(std::span<const Parameter> parameters)
{
    // Walks back from the end and stops at a parameter that has no default or is a struct. For (a,
    // b = struct, c = 1) the result is 2: c keeps its default, and b needs an overload.
    size_t first = parameters.size();
    while (first > 0 && !parameters[first - 1].defaultValue.empty() && !parameters[first - 1].isRecord)
        --first;
    return first;
}

// Defaults are written from `firstOptional` on. Passing the number of parameters writes none.
std::string DeclareParameters(std::span<const Parameter> parameters, size_t firstOptional)
{
    return List(parameters, [&](size_t i, const Parameter& parameter) {
        return i < firstOptional ? parameter.declaration : Join(parameter.declaration, " = ", parameter.defaultValue);
    });
}

// The first `givenCount` parameters are passed by name and the others as their default text, so
// each parameter from there on must have a default.
std::string PassArguments(std::span<const Parameter> parameters, size_t givenCount)
{
    return List(parameters, [&](size_t i, const Parameter& parameter) {
        return i < givenCount ? parameter.argument : parameter.defaultValue;
    });
}

/// Writes the C# of one table line.
class MemberWriter {
public:
    // Keeps references to the source and the table line, so both must outlive the writer.
    // WriteClass makes a new one for each member.
    MemberWriter(CSharpSource& source, std::string_view className, const MemberBinding& member)
        : m_Source(source), m_ClassName(className), m_Member(member), m_Declared(ParseDeclaration(member.declaration))
    {
    }

    void Write()
    {
        switch (m_Member.kind) {
        case MemberBinding::Kind::Method: return WriteMethod();
        case MemberBinding::Kind::Property: return WriteProperty();
        case MemberBinding::Kind::Constructor: return WriteConstructor();
        }
    }

private:
    void WriteMethod()
    {
        const std::vector<Parameter> parameters = GetParameters();
        const std::string result = Join(GetScope(), Spell(m_Member.call.GetResult(), m_Declared.type), " ");
        const std::string head = Join(result, m_Declared.name);
        const std::string callName = GetCallName(m_Member);
        // When the internal call has the declared name, the extern is itself the member that
        // scripts see. Otherwise the extern stays internal, and a managed method of the declared
        // name forwards to it.
        if (callName == m_Declared.name) {
            WriteExtern(GetAccess(), head, parameters);
        } else {
            WriteExtern("internal ", Join(result, callName), parameters);
            WriteLine(Join(GetAccess(), head, DeclareParameters(parameters, parameters.size()), " => ", callName,
                           PassArguments(parameters, parameters.size()), ";"));
        }
        // Neither form above has defaults, so each default becomes an overload. F(int a, int b =
        // 2) adds F(int a) => F(a, 2).
        WriteOverloads(Join(GetAccess(), head), parameters, parameters.size(), Join(" => ", m_Declared.name), ";");
        // A second, public name forwards to the declared one. It is managed code, so constant
        // defaults can stay in its head.
        if (!m_Declared.publicName.empty())
            WritePublicFace("public ", Join(result, m_Declared.publicName), m_Declared.name, parameters);
    }

    void WriteConstructor()
    {
        const std::vector<Parameter> parameters = GetParameters();
        const std::string callName = GetCallName(m_Member);
        if (callName == kExternConstructorName) {
            WriteExtern(GetAccess(), m_ClassName, parameters);
            // Constructors chain instead of calling by name: C(int a, int b = 2) adds C(int a) :
            // this(a, 2) {}.
            WriteOverloads(Join(GetAccess(), m_ClassName), parameters, parameters.size(), " : this", " {}");
            return;
        }
        // A constructor that stands for a rerouted ".ctor" keeps its access; one for an internal method is public.
        const char* access = m_Declared.name == kExternConstructorName ? GetAccess() : "public ";
        // The native side is an ordinary void method here, and the constructor calls it on the new
        // object with all the arguments.
        WriteExtern("internal ", Join("void ", callName), parameters);
        WritePublicFace(access, m_ClassName, callName, parameters);
    }

    void WriteProperty()
    {
        const EntryPoint &get = m_Member.call, &set = m_Member.setter;
        // Either accessor may be absent, so its function is tested before its arguments are looked
        // at.
        if ((get.function && !GetArguments(get).empty()) || (set.function && GetArguments(set).size() != 1))
            return Fail("a getter takes nothing but self, and a setter only the value");

        // The type comes from the getter if there is one, else from the setter's value.
        const std::string type = Spell(get.function ? get.GetResult() : *GetArguments(set)[0], m_Declared.type);
        // A type given in the declaration replaces both native ones, so this can differ only when
        // the declaration names none.
        if (set.function && Spell(*GetArguments(set)[0], m_Declared.type) != type)
            Fail("the getter and the setter differ in type");
        const std::string callName = GetCallName(m_Member);
        const std::string head = Join(GetScope(), type, " ");
        if (callName == m_Declared.name)
            return WriteExternProperty(GetAccess(), Join(head, callName));

        // The accessors are internal calls under the call name, and the property that scripts see
        // wraps them in ordinary get and set bodies.
        WriteExternProperty("internal ", Join(head, callName));
        WriteLine(Join(GetAccess(), head, m_Declared.name, " { ",
                       get.function ? Join("get { return ", callName, "; } ") : "",
                       set.function ? Join("set { ", callName, " = value; } ") : "", "}"));
    }

    void WriteExternProperty(std::string_view access, std::string_view head)
    {
        const EntryPoint &get = m_Member.call, &set = m_Member.setter;
        // The attribute stands on each accessor because MethodImpl applies to methods, not to
        // properties.
        WriteLine(Join(access, "extern ", head, " { ", get.function ? Join(kInternalCall, "get; ") : "",
                       set.function ? Join(kInternalCall, "set; ") : "", "}"));
    }

    /// Never with defaults: the runtime aborts when a stack trace asks for those of a running internal call.
    void WriteExtern(std::string_view access, std::string_view head, std::span<const Parameter> parameters)
    {
        WriteLine(Join(kInternalCall, access, "extern ", head, DeclareParameters(parameters, parameters.size()), ";"));
    }

    /// A managed member that calls `callee` with all the arguments.
    void WritePublicFace(std::string_view access, std::string_view head, std::string_view callee,
                         std::span<const Parameter> parameters)
    {
        const std::string call = Join(" => ", callee);
        // The head and the overloads are split at the same index: constant defaults at the end
        // stay in the head, and the ones before them become overloads.
        WriteLine(Join(access, head, DeclareParameters(parameters, FindFirstConstantDefault(parameters)), call,
                       PassArguments(parameters, parameters.size()), ";"));
        WriteOverloads(Join(access, head), parameters, FindFirstConstantDefault(parameters), call, ";");
    }

    /// One for each default before `firstOptional`.
    void WriteOverloads(std::string_view head, std::span<const Parameter> parameters, size_t firstOptional,
                        std::string_view call, std::string_view end)
    {
        // `count` is the number of parameters that the overload keeps. For (a, b = S, c = 1) and
        // `firstOptional` 2, count 0 is passed over because a has no default, and count 1 writes
        // (a) with a call that passes a, S, 1.
        for (size_t count = 0; count < firstOptional; ++count)
            if (!parameters[count].defaultValue.empty())
                WriteLine(Join(head, DeclareParameters(parameters.first(count), count), call,
                               PassArguments(parameters, count), end));
    }

    std::vector<Parameter> GetParameters()
    {
        const auto types = GetArguments(m_Member.call);
        // Types and declared parameters are paired by position, so a different count leaves
        // nothing to pair. The empty list lets the caller go on after the error.
        if (types.size() != m_Declared.parameters.size()) {
            Fail(Join("the function has ", std::to_string(types.size()), " parameters"));
            return {};
        }
        std::vector<Parameter> parameters;
        for (size_t i = 0; i < types.size(); ++i)
            parameters.push_back(MakeParameter(*types[i], m_Declared.parameters[i]));
        return parameters;
    }

    Parameter MakeParameter(const ScriptType& type, const Declaration::Parameter& declared)
    {
        const bool isReference = type.kind == Kind::Reference;
        if (declared.isOut && !isReference)
            Fail("an out parameter must be a reference to a value");
        // A reference is passed as ref unless the declaration says out. A float reference declared
        // as out angle gives "out float angle" and "out angle".
        const char* passing = !isReference ? "" : declared.isOut ? "out " : "ref ";
        return {Join(passing, Spell(isReference ? *type.element : type, declared.type), " ", declared.name),
                Join(passing, declared.name), std::string(declared.defaultValue), type.kind == Kind::Record};
    }

    std::string Spell(const ScriptType& type, std::string_view declaredType = {})
    {
        // A type in the declaration wins over the native one. For a parameter it also skips the
        // check for a missing name below.
        if (!declaredType.empty())
            return std::string(declaredType);
        // Works from the inside out, so an array of int arrays becomes int[][].
        if (type.kind == Kind::Array)
            return Spell(*type.element) + "[]";
        if (type.name.empty())
            Fail("it uses an enum, record or handle that no binding group declares");
        return std::string(type.name);
    }

    /// Without self.
    std::span<const ScriptType* const> GetArguments(const EntryPoint& entry) const
    {
        // The first native parameter of an instance member is the object itself, so such an entry
        // must have at least one.
        return entry.GetParameters().subspan(m_Member.isStatic ? 0 : 1);
    }

    const char* GetAccess() const { return m_Declared.isInternal ? "internal " : "public "; }
    const char* GetScope() const { return m_Member.isStatic ? "static " : ""; }

    void WriteLine(std::string_view line) { m_Source.text += Join("    ", line, "\n"); }
    void Fail(std::string_view why)
    {
        m_Source.errors.push_back(Join(m_ClassName, ": ", m_Member.declaration, ": ", why));
    }

    CSharpSource& m_Source;
    std::string_view m_ClassName;
    const MemberBinding& m_Member;
    Declaration m_Declared;
};

void WriteClass(CSharpSource& source, const ClassBinding& scriptClass)
{
    const std::string_view declaration = scriptClass.declaration;
    // C# wants partial right before class or struct. "sealed class A : B" becomes "public sealed
    // partial class A : B". A failed find gives the largest size_t, so the minimum picks the
    // keyword that is there, or the end of the text.
    const size_t keyword = std::min({declaration.find("class "), declaration.find("struct "), declaration.size()});
    source.text += Join("\n", declaration.starts_with("internal ") ? "" : "public ", declaration.substr(0, keyword),
                        "partial ", declaration.substr(keyword), " {\n");
    for (const MemberBinding& member : scriptClass.members)
        MemberWriter(source, scriptClass.GetName(), member).Write();
    source.text += "}\n";
}

void WriteEnum(CSharpSource& source, const EnumBinding& enumeration)
{
    source.text += Join("\n", enumeration.isFlags ? "[Flags]\n" : "", "public enum ", enumeration.name, " {\n");
    for (const EnumBinding::Value& value : enumeration.values)
        source.text += Join("    ", value.name, " = ", std::to_string(value.number), ",\n");
    source.text += "}\n";
}

/// C# would take two overloads, but the runtime binds by name alone.
void CheckNamesAreUnique(CSharpSource& source, const ScriptApi& api)
{
    std::set<std::string> names;
    // The first use of a name goes into the set, and each further one adds an error.
    for (const InternalCall& call : api.GetInternalCalls())
        if (!names.insert(call.name).second)
            source.errors.push_back(call.name + " is bound twice");
}

} // namespace

CSharpSource WriteCSharp(const ScriptApi& api)
{
    CSharpSource source{std::string(kPreamble)};
    // An enum without values is left out of the text.
    for (const EnumBinding& enumeration : api.GetEnums())
        if (!enumeration.values.empty())
            WriteEnum(source, enumeration);
    for (const ClassBinding& scriptClass : api.GetClasses())
        WriteClass(source, scriptClass);
    source.text += "\n} // namespace VornaEngine\n";
    CheckNamesAreUnique(source, api);
    return source;
}

} // namespace Vorna
