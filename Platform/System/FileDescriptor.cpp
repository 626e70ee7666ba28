#include "Platform/System/FileDescriptor.h"

#include <unistd.h>

namespace Vorna {

bool FileDescriptor::Close()
{
    return m_Descriptor < 0 || close(std::exchange(m_Descriptor, -1)) == 0 || errno == EINTR;
}

} // namespace Vorna
