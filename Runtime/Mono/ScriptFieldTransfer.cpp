/*
 * Carries the fields of a script object between managed memory and the serialization visitors:
 * readers, a writer, a reference walker and a type tree builder. TransferScriptFields wraps the
 * object in a ScriptRecord, which runs a FieldTransfer for each field in the order of
 * GetScriptFields. For simple kinds a form loads a native value, the visitor handles it, and the
 * form stores it back if the visitor assigns fields. Nested objects recurse through ScriptRecord,
 * and Sequence hides the difference between arrays and lists. Where there is no instance, local
 * defaults take the place of the fields.
 */
#include "Runtime/Mono/ScriptFieldTransfer.h"

#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptFields.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Serialize/BitField.h"
#include "Runtime/Serialize/CurveTraits.h"
#include "Runtime/Serialize/Transfer.h"

namespace Vorna {
namespace {

using Kind = ScriptField::Kind;

/// Ends the nesting of classes that contain each other.
constexpr int kMaxDepth = 16;
constexpr MetaFlags kFieldFlags = MetaFlags::Simple;

template <class Visitor> constexpr bool kIsWalker = std::is_same_v<Visitor, PPtrWalker>;
template <class Visitor> constexpr bool kIsTreeBuilder = std::is_same_v<Visitor, TypeTreeBuilder>;

// Decides whether forms store values back. For the walker this is known only at run time, for the
// other visitors at compile time.
template <class Visitor> bool AssignsFields(const Visitor& transfer)
{
    if constexpr (kIsWalker<Visitor>)
        return transfer.WritesBack();
    return Visitor::kIsReading;
}

template <class Visitor> bool IsCorrupted(const Visitor& transfer)
{
    // Visitors that do not read need not have IsCorrupted at all, as the call is not compiled for
    // them.
    if constexpr (Visitor::kIsReading)
        return transfer.IsCorrupted();
    return false;
}

template <class T> T& At(MonoObject& object, uint32_t offset)
{
    // Offsets count from the start of the object, header included. On a 64-bit platform the header
    // is two pointers, so the first field can be at 16 and not at 0.
    return *reinterpret_cast<T*>(reinterpret_cast<std::byte*>(&object) + offset);
}

/// Stays null for a class that can have no objects.
MonoObject* GetOrConstruct(MonoObject*& slot, MonoClass* managedClass)
{
    MonoObject* object = slot;
    // The constructor runs before the slot is filled, so managed code that looks at the field
    // meanwhile still finds null. Until then the local pointer on the stack keeps the new object
    // alive.
    if (!object && (object = mono_object_new(mono_domain_get(), managedClass))) {
        InvokeDefaultConstructorLogged(*object);
        slot = object;
    }
    return object;
}

// A reference as the visitors see it: the instance ID alone, without the managed wrapper.
struct MonoPPtr {
    static constexpr const char* kTypeName = "PPtr<$>";

    int32_t instanceID = 0;

    template <class Visitor> void Transfer(Visitor& transfer) { transfer.TransferReference(instanceID); }
};

// A form says how a field or an element that is a `Managed` in the script's memory becomes the `Stored` value that the
// visitors know, and back.

template <class T> struct PlainForm {
    using Managed = T;
    using Stored = T;
    static T Load(const T& value) { return value; }
    static void Store(T& slot, const T& value, const ScriptField&) { slot = value; }
};

struct BoolForm : PlainForm<uint8_t> {
    // Managed code expects a bool to be 0 or 1, so a stored 2 becomes 1.
    static void Store(uint8_t& slot, uint8_t value, const ScriptField&) { slot = value != 0; }
};

template <class Underlying> struct EnumForm {
    using Managed = Underlying;
    using Stored = int32_t;
    // A 64-bit value of 4294967301 loads as 5. If the visitor leaves the 5 alone, Store does not
    // write and the upper bits survive; if it delivers 6, the field becomes exactly 6.
    static int32_t Load(Underlying value) { return static_cast<int32_t>(value); }
    static void Store(Underlying& slot, int32_t value, const ScriptField&)
    {
        // A field that was not stored keeps the bits that do not fit an int.
        if (value != Load(slot))
            slot = static_cast<Underlying>(value);
    }
};

struct StringForm {
    using Managed = MonoString*;
    using Stored = std::string;
    static std::string Load(MonoString* string) { return MonoStringToString(string); }
    static void Store(MonoString*& slot, const std::string& text, const ScriptField&)
    {
        slot = StringToMonoString(text);
    }
};

struct ReferenceForm {
    using Managed = MonoObject*;
    using Stored = MonoPPtr;
    static MonoPPtr Load(MonoObject* wrapper)
    {
        // The ID is read from the wrapper and not through cachedPtr, so the reference can still be
        // written when the engine object has let go.
        return {wrapper ? static_cast<ObjectWrapper*>(wrapper)->instanceID : 0};
    }
    static void Store(MonoObject*& slot, MonoPPtr reference, const ScriptField& field)
    {
        MonoObject* wrapper = InstanceIDToScriptObjectAnyThread(reference.instanceID);
        // The ID may lead to an object of another class than the field declares. Storing that
        // would break the type rules that managed code relies on, so the field becomes null.
        slot = IsInstanceOf(wrapper, field.valueClass) ? wrapper : nullptr;
    }
};

/// The array or the list in a field. Without an owner it is empty, and stays so.
///
/// It holds on to the array itself, as the constructors of elements may put another in the field.
class Sequence {
public:
    Sequence(MonoObject* owner, const ScriptField& field) : m_Field(field), m_Holder(owner)
    {
        // For a list, the holder changes from the owner to the list object, which is constructed
        // if the field is null. A null array in a plain array field stays null here.
        if (owner && IsList())
            m_Holder = GetOrConstruct(At<MonoObject*>(*owner, field.offset), field.list.listClass);
        m_Array = m_Holder ? GetArrayField() : nullptr;
    }

    template <class T> std::span<T> GetElements() const
    {
        const std::span elements = GetMonoArrayElements<T>(m_Array);
        // A list may have spare room: with 4 slots and a count of 2, only the first 2 are
        // elements. The smaller of the two numbers is taken, so a count beyond the array cannot
        // lead past its end.
        return m_Array && IsList() ? elements.first(std::min<size_t>(GetListCount(), elements.size())) : elements;
    }

    /// Keeps an array of that very length, and replaces any other by one full of zeros.
    void Resize(size_t length) { Assign(m_Array && m_Array->length == length ? m_Array : nullptr, length); }
    // Takes a new array even if the length fits, so the old one stays as it was for others who
    // hold it.
    void Replace(size_t length) { Assign(nullptr, length); }
    void MakeEmptyIfNull()
    {
        if (!m_Array)
            Replace(0);
    }

private:
    bool IsList() const { return m_Field.list.listClass != nullptr; }
    int32_t& GetListCount() const { return At<int32_t>(*m_Holder, m_Field.list.countOffset); }
    MonoArray*& GetArrayField() const
    {
        return At<MonoArray*>(*m_Holder, IsList() ? m_Field.list.itemsOffset : m_Field.offset);
    }

    // The one place that changes the array. The field and m_Array are set together, so that
    // GetElements and the script see the same elements.
    void Assign(MonoArray* reused, size_t length)
    {
        if (!m_Holder)
            return;
        GetArrayField() = m_Array = reused ? reused : CreateMonoArray(length, m_Field.valueClass);
        // The count becomes the full length, so no spare room is left. Resizing a list with 4
        // slots and 2 elements to 2 therefore gives it a new array of 2 empty slots, as 4 is not
        // 2.
        if (IsList())
            GetListCount() = static_cast<int32_t>(GetMonoArrayLength(m_Array));
    }

    const ScriptField& m_Field;
    MonoObject* m_Holder; ///< The owner of an array, or the list.
    MonoArray* m_Array;
};

/// An object whose stored fields are its record. Without an instance it stands for the layout of the class.
struct ScriptRecord {
    static constexpr const char* kTypeName = "Generic Mono";

    MonoObject* instance;
    MonoClass* managedClass;
    int depth;

    template <class Visitor> void Transfer(Visitor& transfer);
};

/// The inside of a field that holds objects of a nested class.
struct RecordArray {
    Sequence sequence;
    ScriptRecord layout;

    void Transfer(TypeTreeBuilder& builder)
    {
        // A type tree needs the layout of one element and no data, so the record without an
        // instance is visited once, whatever the script's array holds.
        int32_t count = 0;
        builder.BeginArrayTransfer("Array", "Array", count);
        builder.Transfer(layout, "data");
        builder.EndArrayTransfer();
    }

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        auto count = static_cast<int32_t>(sequence.GetElements<MonoObject*>().size());
        if (!transfer.BeginArrayTransfer("Array", "Array", count))
            return;
        // An array of the same length is kept along with its objects, which are then read over.
        // Otherwise the slots are null and the loop constructs an object for each.
        if constexpr (Visitor::kIsReading)
            sequence.Resize(count);
        for (MonoObject*& slot : sequence.GetElements<MonoObject*>()) {
            // The stored form has no mark for a null element. Even when writing, a null slot is
            // therefore filled with a newly constructed object, which then stays in the script's
            // array.
            ScriptRecord element{GetOrConstruct(slot, layout.managedClass), layout.managedClass, layout.depth};
            transfer.Transfer(element, "data");
            // The rest of the data cannot be relied on, so the elements read so far are dropped
            // too and the loop ends.
            if (IsCorrupted(transfer)) {
                sequence.Resize(0);
                break;
            }
        }
        transfer.EndArrayTransfer();
    }
};

/// Transfers one field of a record.
template <class Visitor> class FieldTransfer {
public:
    FieldTransfer(const ScriptRecord& owner, const ScriptField& field, Visitor& transfer)
        : m_Instance(owner.instance), m_Depth(owner.depth), m_Field(field), m_Transfer(transfer)
    {
    }

    void Run()
    {
        switch (m_Field.kind) {
        case Kind::Bool: return TransferBytes<BoolForm>();
        case Kind::Byte: return TransferBytes<PlainForm<uint8_t>>();
        case Kind::Int: return TransferAs<PlainForm<int32_t>>();
        case Kind::Float: return TransferAs<PlainForm<float>>();
        case Kind::Double: return TransferAs<PlainForm<double>>();
        case Kind::Vector2: return TransferAs<PlainForm<Vector2f>>();
        case Kind::Vector3: return TransferAs<PlainForm<Vector3f>>();
        case Kind::Vector4: return TransferAs<PlainForm<Vector4f>>();
        case Kind::Rect: return TransferAs<PlainForm<Rectf>>();
        case Kind::Quaternion: return TransferAs<PlainForm<Quaternionf>>();
        case Kind::Matrix4x4: return TransferAs<PlainForm<Matrix4x4f>>();
        case Kind::Color: return TransferAs<PlainForm<ColorRGBA>>();
        case Kind::LayerMask: return TransferAs<PlainForm<BitField>>();
        case Kind::Enum: return TransferEnum();
        case Kind::String: return TransferAs<StringForm>();
        case Kind::Reference: return TransferAs<ReferenceForm>();
        case Kind::Curve: return TransferCurve();
        case Kind::Nested: return TransferNested();
        }
    }

private:
    template <class Form> void TransferBytes()
    {
        // The toggle flag belongs to a single value, so sequences go without it.
        TransferAs<Form>(m_Field.isSequence ? kFieldFlags : kFieldFlags | MetaFlags::Toggle);
        // Aligns after the field, not after each element: two bool fields in a row are each
        // followed by padding, while the bytes of an array stay packed.
        m_Transfer.Align();
    }

    void TransferEnum()
    {
        switch (m_Field.underlyingType) {
        case MonoTypeCode::SByte: return TransferAs<EnumForm<int8_t>>();
        case MonoTypeCode::Int16: return TransferAs<EnumForm<int16_t>>();
        case MonoTypeCode::UInt16: return TransferAs<EnumForm<uint16_t>>();
        case MonoTypeCode::Int32:
        // The bits pass through unchanged: 4294967295 is transferred as -1 and comes back as the
        // same bits.
        case MonoTypeCode::UInt32: return TransferAs<PlainForm<int32_t>>();
        case MonoTypeCode::Int64:
        case MonoTypeCode::UInt64: return TransferAs<EnumForm<int64_t>>();
        default: return TransferAs<EnumForm<uint8_t>>();
        }
    }

    template <class Form> void TransferAs(MetaFlags flags = kFieldFlags)
    {
        // A walk has no business with values, beyond filling in a list that is null.
        if constexpr (kIsWalker<Visitor> && !std::is_same_v<Form, ReferenceForm>) {
            if (m_Field.isSequence)
                Sequence(m_Instance, m_Field);
        } else if (m_Field.isSequence) {
            TransferSequence<Form>(flags);
        } else {
            TransferSingle<Form>(flags);
        }
    }

    template <class Form> void TransferSingle(MetaFlags flags)
    {
        typename Form::Managed none{};
        // Without an instance the local takes the place of the field. A reader still consumes the
        // stored value and stays in step with the data, and a type tree still gets its entry.
        auto& slot = m_Instance ? At<typename Form::Managed>(*m_Instance, m_Field.offset) : none;
        typename Form::Stored value = Form::Load(slot);
        TransferValue(value, m_Field.name, flags);
        if (AssignsFields(m_Transfer))
            Form::Store(slot, value, m_Field);
    }

    template <class Form> void TransferSequence(MetaFlags flags)
    {
        using Managed = typename Form::Managed;
        Sequence sequence(m_Instance, m_Field);
        const std::span current = sequence.GetElements<Managed>();
        std::vector<typename Form::Stored> values(current.size());
        // The values start as a copy of the current elements, so a visitor that leaves them alone
        // has the same ones stored back.
        std::ranges::transform(current, values.begin(), Form::Load);
        TransferValue(values, m_Field.name, flags);
        if (!AssignsFields(m_Transfer))
            return;

        // Strings and references get a new array, except from SafeBinaryRead. In the other cases a
        // matching array is filled in place: three ints read over three ints keep their array,
        // four get a new one.
        if (std::is_pointer_v<Managed> && !std::is_same_v<Visitor, SafeBinaryRead>)
            sequence.Replace(values.size());
        else
            sequence.Resize(values.size());
        auto value = values.begin();
        // The elements are fetched again because the array may have been replaced, and the earlier
        // span would still point at the old one. Without a holder there are none, and the values
        // are dropped.
        for (Managed& slot : sequence.GetElements<Managed>())
            Form::Store(slot, *value++, m_Field);
    }

    template <class T> void TransferValue(T& value, const char* name, MetaFlags flags)
    {
        m_Transfer.Transfer(value, name, flags);
    }

    void TransferValue(std::string& text, const char* name, MetaFlags flags)
    {
        m_Transfer.Transfer(AsAlignedString(text), name, flags);
    }

    void TransferValue(MonoPPtr& reference, const char* name, MetaFlags flags)
    {
        // The stored type name comes from the field, because the name in MonoPPtr is a pattern and
        // not the name of a class.
        m_Transfer.TransferWithTypeName(reference, name, m_Field.storedTypeName.c_str(), flags);
    }

    /// Only a type tree names the class of the elements.
    void TransferValue(std::vector<MonoPPtr>& references, const char* name, MetaFlags flags)
        requires kIsTreeBuilder<Visitor>
    {
        int32_t count = 0;
        MonoPPtr element;
        m_Transfer.BeginTransfer(name, "vector", &references, flags);
        m_Transfer.BeginArrayTransfer("Array", "Array", count);
        TransferValue(element, "data", MetaFlags::None);
        m_Transfer.EndArrayTransfer();
        m_Transfer.EndTransfer();
    }

    void TransferCurve()
    {
        MonoObject* wrapper = GetOrConstructValue();
        // The wrapper's first field is the pointer to the native curve. The visitor works on that
        // curve directly, so there is no store afterwards; if wrapper or curve is missing, a local
        // one keeps the data in step.
        auto* curve = wrapper ? GetMonoObjectData<AnimationCurve<float>*>(*wrapper) : nullptr;
        AnimationCurve<float> none;
        m_Transfer.Transfer(curve ? *curve : none, m_Field.name, kFieldFlags);
    }

    void TransferNested()
    {
        // The object itself has depth 0, so records down to depth 16 are visited, and nested
        // fields of a record at 16 are left out. The test does not depend on the visitor, so
        // readers, writer and type tree stop at the same level.
        if (m_Depth >= kMaxDepth)
            return;
        const char* className = m_Field.storedTypeName.c_str();
        if (m_Field.isSequence) {
            RecordArray array{Sequence(m_Instance, m_Field), {nullptr, m_Field.valueClass, m_Depth + 1}};
            m_Transfer.TransferWithTypeName(array, m_Field.name, className, kFieldFlags);
            // Reading can end before the array has been resized. The script then finds an empty
            // array and not null.
            if constexpr (Visitor::kIsReading)
                array.sequence.MakeEmptyIfNull();
        } else {
            // A null field gets a new object under every visitor, the writer included, as nested
            // objects are stored by value.
            ScriptRecord record{GetOrConstructValue(), m_Field.valueClass, m_Depth + 1};
            m_Transfer.TransferWithTypeName(record, m_Field.name, className, kFieldFlags);
        }
    }

    MonoObject* GetOrConstructValue() const
    {
        return m_Instance ? GetOrConstruct(At<MonoObject*>(*m_Instance, m_Field.offset), m_Field.valueClass) : nullptr;
    }

    MonoObject* m_Instance;
    int m_Depth;
    const ScriptField& m_Field;
    Visitor& m_Transfer;
};

// Defined down here because it needs the complete FieldTransfer, which in turn creates
// ScriptRecords for nested fields.
template <class Visitor> void ScriptRecord::Transfer(Visitor& transfer)
{
    for (const ScriptField& field : GetScriptFields(managedClass))
        FieldTransfer(*this, field, transfer).Run();
}

} // namespace

template <class Visitor> void TransferScriptFields(MonoObject& instance, Visitor& transfer)
{
    // The fields come from the object's actual class, so those of a derived script class are found
    // through a plain MonoObject.
    ScriptRecord{&instance, mono_object_get_class(&instance), 0}.Transfer(transfer);
}

// The template's body is visible in this file alone, so a visitor type without a line here fails
// to link.
template void TransferScriptFields(MonoObject&, PPtrWalker&);
template void TransferScriptFields(MonoObject&, FastBinaryRead<false>&);
template void TransferScriptFields(MonoObject&, FastBinaryRead<true>&);
template void TransferScriptFields(MonoObject&, FastBinaryWrite&);
template void TransferScriptFields(MonoObject&, SafeBinaryRead&);
template void TransferScriptFields(MonoObject&, TypeTreeBuilder&);

} // namespace Vorna
