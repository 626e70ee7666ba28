/*
 * Serializes the name after the state of the base class, and changes it at run time.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(NamedObject);

template <class Visitor> void NamedObject::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", MetaFlags::Hidden);
    transfer.Align();
}

void NamedObject::SetName(std::string_view name)
{
    // Setting an equal name leaves the dirty flag untouched.
    if (m_Name == name)
        return;
    m_Name = name;
    SetDirty();
}

} // namespace Vorna
