#pragma once

#include "Runtime/Export/Frame/Marshal.h"

#include <initializer_list>

namespace Vorna {

/// One native function, as the runtime calls it.
struct EntryPoint {
    const void* function = nullptr;
    /// The result, then the parameters. The first of them is self, unless the member is static.
    std::span<const ScriptType* const> signature;

    const ScriptType& GetResult() const { return *signature.front(); }
    std::span<const ScriptType* const> GetParameters() const { return signature.subspan(1); }
    /// Whether a record is passed or returned by value. The runtime gets those right when compiled code makes the call,
    /// but not when the call is made through reflection.
    bool CarriesRecord() const;
};

/// A line of a class's table. Members.h makes them.
struct MemberBinding {
    enum class Kind { Method, Property, Constructor };

    Kind kind;
    bool isStatic;
    std::string_view declaration; ///< See Declaration.h.
    EntryPoint call;              ///< Of a property, the getter.
    EntryPoint setter;
};

struct ClassBinding {
    std::string_view declaration; ///< "static class Time", "class Light : Behaviour", "struct Vector3".
    std::vector<MemberBinding> members;

    std::string_view GetName() const;
    void Members(std::initializer_list<MemberBinding> table) { members.insert(members.end(), table); }
};

struct EnumBinding {
    struct Value {
        template <class T> Value(std::string_view inName, T value) : name(inName), number(static_cast<int32_t>(value))
        {
        }

        std::string name;
        int32_t number;
    };

    std::string_view name;
    bool isFlags;
    std::vector<Value> values;

    void Values(std::initializer_list<Value> table) { values.insert(values.end(), table); }
};

struct RecordBinding {
    struct Field {
        /// A native array stands for as many managed fields, of which the name is the first.
        template <class T, class Member>
        Field(std::string_view inName, Member T::* member)
            : name(inName),
              type(Detail::kStoredType<std::remove_extent_t<Member>>),
              size(sizeof(std::remove_extent_t<Member>)),
              count(std::max<size_t>(std::extent_v<Member>, 1))
        {
            static_assert(!std::is_same_v<Member, bool>, "The runtime passes a record with a bool wrongly");
            const T record{};
            offset = reinterpret_cast<const char*>(&(record.*member)) - reinterpret_cast<const char*>(&record);
        }

        std::string_view name;
        const ScriptType* type;
        size_t offset;
        size_t size;
        size_t count;
    };

    const ScriptType* type;
    size_t size;
    std::vector<Field> fields;

    /// All of them, in order, by their managed names.
    void Fields(std::initializer_list<Field> table) { fields = table; }
};

/// The name of a constructor that is itself the internal call.
inline constexpr std::string_view kExternConstructorName = ".ctor";
/// What such a constructor's internal call is named when it carries a record: the runtime garbles the records, and
/// the arguments after them, of an extern constructor, so the managed constructor calls this instance method instead.
inline constexpr std::string_view kRecordConstructorCallName = "Construct_ByValue";

/// The name of a member's internal call. A method or property that carries a record is reached through a managed
/// method or property of the name it is declared with, so that reflection, which calls managed code rightly, never
/// calls it itself; a constructor ".ctor" that carries one is reached through a managed constructor.
std::string GetCallName(const MemberBinding& member);

/// An entry point under the name that the runtime knows it by: "VornaEngine.Renderer::get_enabled".
struct InternalCall {
    std::string name;
    EntryPoint entry;
};

/// All that the engine offers to scripts. The runtime is given its entry points, and the build prints its C# side.
/// The texts that it is given must be literals.
class ScriptApi {
public:
    /// Several tables may add to one class. The result lasts until the next class is begun.
    ClassBinding& Class(std::string_view declaration);

    /// A class whose field `m_Ptr` points at a `T`.
    template <Detail::Handled T> ClassBinding& Handle(std::string_view declaration)
    {
        ScriptType& type = gDeclaredType<T, ScriptType::Kind::Managed>;
        type.name = Class(declaration).GetName();
        m_Handles.push_back(&type);
        return m_Classes.back();
    }

    /// Without values, it only names an enum that is written in C#.
    template <class T> EnumBinding& Enum(std::string_view name)
    {
        gDeclaredType<T, ScriptType::Kind::Integer>.name = name;
        return m_Enums.emplace_back(EnumBinding{name, kIsFlagEnum<T>});
    }

    /// Pairs a struct that is written in C# with `T`.
    template <Detail::Record T> RecordBinding& Record(std::string_view name)
    {
        ScriptType& type = gDeclaredType<T, ScriptType::Kind::Record>;
        type.name = name;
        return m_Records.emplace_back(RecordBinding{&type, sizeof(T)});
    }

    std::span<const ClassBinding> GetClasses() const { return m_Classes; }
    std::span<const EnumBinding> GetEnums() const { return m_Enums; }
    std::span<const RecordBinding> GetRecords() const { return m_Records; }
    std::span<const ScriptType* const> GetHandles() const { return m_Handles; }
    std::vector<InternalCall> GetInternalCalls() const;

    /// Hands every entry point to the runtime.
    void RegisterInternalCalls() const;

private:
    std::vector<ClassBinding> m_Classes;
    std::vector<EnumBinding> m_Enums;
    std::vector<RecordBinding> m_Records;
    std::vector<const ScriptType*> m_Handles;
};

/// One at namespace scope in each file of bindings. The groups are registered when the runtime starts.
struct BindingGroup {
    explicit BindingGroup(void (*describe)(ScriptApi&));
};

/// Runs every binding group.
ScriptApi DescribeScriptApi();

} // namespace Vorna
