#include "Runtime/Export/Frame/ScriptApi.h"

#include "Runtime/Export/Frame/Declaration.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoRuntime.h"

#include <algorithm>

namespace Vorna {
namespace {

std::vector<void (*)(ScriptApi&)>& GetGroups()
{
    static std::vector<void (*)(ScriptApi&)> groups;
    return groups;
}

} // namespace

bool EntryPoint::CarriesRecord() const
{
    return std::ranges::any_of(signature,
                               [](const ScriptType* type) { return type->kind == ScriptType::Kind::Record; });
}

std::string GetCallName(const MemberBinding& member)
{
    std::string name(ParseDeclaration(member.declaration).name);
    switch (member.kind) {
    case MemberBinding::Kind::Method:
        if (member.call.CarriesRecord())
            name.append("_ByValue");
        break;
    case MemberBinding::Kind::Property:
        if (member.call.CarriesRecord() || member.setter.CarriesRecord())
            name.append("_ByValue");
        break;
    case MemberBinding::Kind::Constructor:
        if (name == kExternConstructorName && member.call.CarriesRecord())
            name = kRecordConstructorCallName;
        break;
    }
    return name;
}

std::string_view ClassBinding::GetName() const
{
    return SplitTypeAndName(declaration.substr(0, declaration.find(':'))).name;
}

ClassBinding& ScriptApi::Class(std::string_view declaration)
{
    return m_Classes.emplace_back(ClassBinding{declaration});
}

std::vector<InternalCall> ScriptApi::GetInternalCalls() const
{
    std::vector<InternalCall> calls;
    for (const ClassBinding& scriptClass : m_Classes) {
        const std::string scope = std::string(kEngineNamespace).append(".").append(scriptClass.GetName()).append("::");
        for (const MemberBinding& member : scriptClass.members) {
            const std::string name = GetCallName(member);
            const bool isProperty = member.kind == MemberBinding::Kind::Property;
            if (member.call.function)
                calls.push_back({(scope + (isProperty ? "get_" : "")).append(name), member.call});
            if (member.setter.function)
                calls.push_back({(scope + "set_").append(name), member.setter});
        }
    }
    return calls;
}

void ScriptApi::RegisterInternalCalls() const
{
    // Raw, so that compiled code calls the entry point without first marking the thread as one that a collection need
    // not wait for. The runtime's collector stops every thread with a signal wherever it is, so that mark would only
    // cost a look-up of the thread on every call; and the entry points touch managed objects, which a thread so marked
    // must not do.
    for (const InternalCall& call : GetInternalCalls())
        mono_dangerous_add_raw_internal_call(call.name.c_str(), call.entry.function);
}

BindingGroup::BindingGroup(void (*describe)(ScriptApi&))
{
    if (GetGroups().empty())
        AddInternalCallRegistration([] { DescribeScriptApi().RegisterInternalCalls(); });
    GetGroups().push_back(describe);
}

ScriptApi DescribeScriptApi()
{
    ScriptApi api;
    for (const auto describe : GetGroups())
        describe(api);
    return api;
}

} // namespace Vorna
