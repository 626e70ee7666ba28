/*
 * Registers the class and passes the path table to a visitor after the base class's fields.
 */
#include "Runtime/Persistence/ResourceManager.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(ResourceManager);

template <class Visitor> void ResourceManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
}

} // namespace Vorna
