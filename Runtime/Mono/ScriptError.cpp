/*
 * Turns misuse found in native code into a managed exception. The raising functions format a
 * message and throw a ScriptError, which carries the library, the class name and the shortened
 * text; at the edge of the internal call, SetPending builds the managed object from them and
 * leaves it with the runtime.
 */
#include "Runtime/Mono/ScriptError.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr const char* kNullException = "NullReferenceException";

bool IsContinuationByte(char byte)
{
    // In UTF-8 the bytes after the first one of a character have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

void CutBetweenCharacters(std::string& text, size_t maxLength)
{
    size_t length = std::min(text.size(), maxLength);
    // If a character of three bytes starts at 5118 and the limit is 5119, the byte at 5119 is a
    // continuation, so the cut moves back to 5118. A text within the limit stays whole, as the
    // terminating zero at its end is no continuation.
    while (length > 0 && IsContinuationByte(text[length]))
        --length;
    text.resize(length);
}

/// A message may quote a name from a damaged file, and the runtime makes no exception of text that is not UTF-8.
std::string MakeConvertible(std::string text)
{
    if (!mono_string_new_wrapper(text.c_str()))
        std::ranges::replace_if(text, [](char byte) { return byte & 0x80; }, '?');
    return text;
}

} // namespace

// The class name is kept as a pointer, not copied, so it must live until SetPending has run. A
// string literal does.
ScriptError::ScriptError(Library library, const char* className, std::string message)
    : m_Library(library), m_ClassName(className), m_Message(std::move(message))
{
    CutBetweenCharacters(m_Message, kMaxMessageLength);
}

void ScriptError::SetPending() const
{
    const std::string message = MakeConvertible(m_Message);
    MonoImage* engineImage = GetCommonScriptingClasses().engineImage;
    MonoObject* exception = nullptr;
    // The core library's image does not depend on the scripting manager, so this branch needs no
    // fallback.
    if (m_Library == Library::System)
        exception = mono_exception_from_name_msg(mono_get_corlib(), "System", m_ClassName, message.c_str());
    else if (engineImage)
        exception = mono_exception_from_name_msg(engineImage, kEngineNamespace, m_ClassName, message.c_str());
    else // A finalizer can run after the scripting manager is gone.
        exception = mono_exception_from_name_msg(mono_get_corlib(), "System", "Exception", message.c_str());
    // The second argument lets this exception replace one that is already pending.
    mono_runtime_set_pending_exception(exception, true);
}

void RaiseNullException()
{
    throw ScriptError(ScriptError::Library::System, kNullException, "");
}

void RaiseNullExceptionWithMessage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Formatted before the throw, since the arguments may point into frames that the unwinding
    // destroys.
    std::string message = VFormatString(format, arguments);
    va_end(arguments);
    throw ScriptError(ScriptError::Library::System, kNullException, std::move(message));
}

void RaiseOutOfRangeException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = VFormatString(format, arguments);
    va_end(arguments);
    throw ScriptError(ScriptError::Library::System, "IndexOutOfRangeException", std::move(message));
}

// Pass a literal as the class name: the error keeps the pointer while the frames unwind.
void RaiseSystemException(const char* className, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = VFormatString(format, arguments);
    va_end(arguments);
    throw ScriptError(ScriptError::Library::System, className, std::move(message));
}

// Arrives in the script as a plain System.Exception with the same message if the engine's image is
// not available.
void RaiseMonoException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = VFormatString(format, arguments);
    va_end(arguments);
    throw ScriptError(ScriptError::Library::Engine, "VornaException", std::move(message));
}

} // namespace Vorna
