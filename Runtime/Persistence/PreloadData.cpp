/*
 * Registers the class and passes the base class's data, then the asset list, through the given
 * visitor.
 */
#include "Runtime/Persistence/PreloadData.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(PreloadData);

template <class Visitor> void PreloadData::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}

} // namespace Vorna
