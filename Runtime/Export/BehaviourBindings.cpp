/*
 * Binds the base of script components: the enabled switch, timed invokes and coroutines. The calls
 * go straight to MonoBehaviour, which does the scheduling. Coroutine objects reach scripts as
 * handles that must be released through the coroutine itself.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace Vorna {
namespace {

// Passed to DeleteHandled as the way to let go of a coroutine. It calls the coroutine's own method
// and does not delete, so the coroutine decides what the loss of its script handle means.
struct ReleaseCoroutineFromScript {
    void operator()(Coroutine* coroutine) const { coroutine->ReleaseFromScript(); }
};

void BindBehaviours(ScriptApi& api)
{
    api.Class("class Behaviour : Component")
        .Members({
            Property<&Behaviour::GetEnabled, &Behaviour::SetEnabled>("enabled"),
        });

    // The names after "as" let two native functions share one script name: CancelInvoke with a
    // method name cancels that one, and without arguments cancels them all. StartCoroutine
    // likewise takes either a routine or a method name with an optional value.
    api.Class("class MonoBehaviour : Behaviour")
        .Members({
            // The engine binds an instance before it constructs it.
            Initializer<[](MonoObject*) {}>(".ctor()"),

            Method<&MonoBehaviour::Invoke>("Invoke(methodName, time)"),
            Method<&MonoBehaviour::InvokeRepeating>("InvokeRepeating(methodName, time, repeatRate)"),
            Method<&MonoBehaviour::CancelInvoke>("CancelInvoke(methodName)"),
            Method<&MonoBehaviour::CancelAllInvokes>("Internal_CancelInvokeAll() as CancelInvoke"),
            Method<&MonoBehaviour::IsInvoking>("IsInvoking(methodName)"),
            Method<&MonoBehaviour::IsInvokingAny>("Internal_IsInvokingAll() as IsInvoking"),

            Method<&MonoBehaviour::StartCoroutineManaged>(
                "Coroutine StartCoroutine_Auto(IEnumerator routine) as StartCoroutine"),
            Method<&MonoBehaviour::StartCoroutineByNameManaged>("Coroutine StartCoroutine(methodName, value = null)"),
            Method<&MonoBehaviour::StopCoroutine>("StopCoroutine(methodName)"),
            Method<&MonoBehaviour::StopAllCoroutines>("StopAllCoroutines()"),
        });

    api.Handle<Coroutine>("sealed class Coroutine")
        .Members({
            Method<&DeleteHandled<Coroutine, ReleaseCoroutineFromScript>>("internal ReleaseCoroutine()"),
        });
}

const BindingGroup kGroup(BindBehaviours);

} // namespace
} // namespace Vorna
