/*
 * Runs the `Transfer` of an object's actual class when only an `Object` is at hand. Each public
 * method passes its visitor to `TransferObject`, which reaches the right function through the
 * class's registered information.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(Object);
VORNA_REGISTER_CLASS(EditorExtension);

namespace {

// `Transfer` is a template and cannot be virtual, so the function is picked from the class info by
// visitor type.
struct ActualClassTraits {
    template <class Visitor> static void Transfer(Object& object, Visitor& visitor)
    {
        (object.*std::get<TransferFunction<Visitor>>(GetClassInfo(object.GetClassID())->transfers))(visitor);
    }
};

template <class Visitor> void TransferObject(Object& object, Visitor& visitor)
{
    visitor.template TransferField<ActualClassTraits>(object, "Base", object.GetStoredTypeName(), MetaFlags::None);
}

} // namespace

const std::string& Object::GetName() const
{
    // Static, so that the returned reference outlives the call.
    static const std::string kNoName;
    return kNoName;
}

void Object::RemapReferences(PPtrWalker& walker)
{
    TransferObject(*this, walker);
}

void Object::ReadBinary(FastBinaryRead<false>& reader)
{
    TransferObject(*this, reader);
}

void Object::ReadBinarySwapped(FastBinaryRead<true>& reader)
{
    TransferObject(*this, reader);
}

void Object::WriteBinary(FastBinaryWrite& writer)
{
    TransferObject(*this, writer);
}

void Object::ReadSafe(SafeBinaryRead& reader)
{
    TransferObject(*this, reader);
}

void Object::BuildTypeTree(TypeTreeBuilder& builder)
{
    TransferObject(*this, builder);
}

} // namespace Vorna
