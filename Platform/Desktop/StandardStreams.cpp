#include "Platform/Desktop/StandardStreams.h"

#include "Platform/System/FileDescriptor.h"
#include "Platform/System/FileSystem.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Vorna {
namespace {

int gOriginalStderr = STDERR_FILENO;

/// A process may be started with standard streams closed, and the copy must not take the place of one.
int CopyPastStandardStreams(int descriptor)
{
    return fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}

} // namespace

bool RedirectStdoutAndStderr(const std::string& path)
{
    FileDescriptor file(open(ToSystemPath(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!file)
        return false;
    file = FileDescriptor(CopyPastStandardStreams(file.Get()));
    if (gOriginalStderr == STDERR_FILENO)
        gOriginalStderr = CopyPastStandardStreams(STDERR_FILENO);

    for (std::FILE* stream : {stdout, stderr}) {
        std::fflush(stream);
        dup2(file.Get(), fileno(stream));
        std::setvbuf(stream, nullptr, _IONBF, 0);
    }
    return true;
}

void WriteToOriginalStderr(std::string_view text)
{
    dprintf(gOriginalStderr, "%.*s", static_cast<int>(text.size()), text.data());
}

} // namespace Vorna
