/*
 * Describes how math records, colours and GUIDs are stored, so that they can be passed to a
 * visitor like other fields. Each specialisation names its type and lists its fields in a
 * `Transfer` that serves reading, writing and type trees alike. The fast binary visitors copy
 * records marked as plain data in one block and skip that `Transfer`, while the byte-swapping
 * reader still goes through it. Both routes must give the same bytes, so the listed order and
 * widths have to match memory.
 */
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferTraits.h"
#include "Runtime/Utilities/GUID.h"

// The stored forms of the records that lie below this floor and know nothing of it.

namespace Vorna {

// Promises that the object's bytes are its stored bytes: the same fields in the same order,
// without gaps. A record that gains a member which `Transfer` does not list breaks this, and the
// block copy would change the format.
struct PlainRecordTraits {
    static constexpr bool kIsPlainData = true;
};

struct CompactRecordTraits : PlainRecordTraits {
    static constexpr MetaFlags kMetaFlags = MetaFlags::Compact;
};

template <> struct TransferTraits<Vector2f> : PlainRecordTraits {
    static const char* GetTypeName() { return "Vector2f"; }
    template <class Visitor> static void Transfer(Vector2f& v, Visitor& transfer)
    {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
    }
};

template <> struct TransferTraits<Vector3f> : CompactRecordTraits {
    static const char* GetTypeName() { return "Vector3f"; }
    template <class Visitor> static void Transfer(Vector3f& v, Visitor& transfer)
    {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        transfer.Transfer(v.z, "z");
    }
};

// Any record with `x`, `y`, `z` and `w` in this memory order can derive from this and need only
// add its type name.
struct FourComponentTraits : CompactRecordTraits {
    template <class T, class Visitor> static void Transfer(T& v, Visitor& transfer)
    {
        transfer.Transfer(v.x, "x");
        transfer.Transfer(v.y, "y");
        transfer.Transfer(v.z, "z");
        transfer.Transfer(v.w, "w");
    }
};

template <> struct TransferTraits<Vector4f> : FourComponentTraits {
    static const char* GetTypeName() { return "Vector4f"; }
};

template <> struct TransferTraits<Quaternionf> : FourComponentTraits {
    static const char* GetTypeName() { return "Quaternionf"; }
};

template <> struct TransferTraits<ColorRGBA> : CompactRecordTraits {
    static const char* GetTypeName() { return "ColorRGBA"; }
    template <class Visitor> static void Transfer(ColorRGBA& color, Visitor& transfer)
    {
        transfer.Transfer(color.r, "r", MetaFlags::Hidden);
        transfer.Transfer(color.g, "g", MetaFlags::Hidden);
        transfer.Transfer(color.b, "b", MetaFlags::Hidden);
        transfer.Transfer(color.a, "a", MetaFlags::Hidden);
    }
};

/// One word with red in its lowest byte, under the type name of the float colour.
template <> struct TransferTraits<ColorRGBA32> : CompactRecordTraits {
    static const char* GetTypeName() { return "ColorRGBA"; }
    template <class Visitor> static void Transfer(ColorRGBA32& color, Visitor& transfer)
    {
        transfer.SetVersion(2);
        // The colour travels as one number, so a swapping reader reverses all four bytes together
        // and red still ends up in the lowest.
        transfer.Transfer(AsUInt32(color), "rgba", MetaFlags::Hidden);
    }
};

template <> struct TransferTraits<Rectf> : PlainRecordTraits {
    static const char* GetTypeName() { return "Rectf"; }
    template <class Visitor> static void Transfer(Rectf& rect, Visitor& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(rect.x, "x");
        transfer.Transfer(rect.y, "y");
        transfer.Transfer(rect.width, "width");
        transfer.Transfer(rect.height, "height");
    }
};

/// Stored row by row, though held column by column.
template <> struct TransferTraits<Matrix4x4f> {
    // There is no plain-data mark here, since a block copy would store the columns as rows. The
    // numbers still take as many bytes as the object, only in another order.
    static constexpr size_t kMinimumStoredSize = sizeof(Matrix4x4f);
    static constexpr const char* kElementNames[4][4] = {{"e00", "e01", "e02", "e03"},
                                                        {"e10", "e11", "e12", "e13"},
                                                        {"e20", "e21", "e22", "e23"},
                                                        {"e30", "e31", "e32", "e33"}};

    static const char* GetTypeName() { return "Matrix4x4f"; }
    template <class Visitor> static void Transfer(Matrix4x4f& matrix, Visitor& transfer)
    {
        // The second number stored is row 0, column 1, named "e01", whereas the second in memory
        // is row 1, column 0.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(matrix(row, column), kElementNames[row][column]);
        }
    }
};

template <> struct TransferTraits<AABB> : PlainRecordTraits {
    static const char* GetTypeName() { return "AABB"; }
    template <class Visitor> static void Transfer(AABB& box, Visitor& transfer)
    {
        transfer.Transfer(box.m_Center, "m_Center");
        transfer.Transfer(box.m_Extent, "m_Extent");
    }
};

template <> struct TransferTraits<GUID> : PlainRecordTraits {
    static const char* GetTypeName() { return "GUID"; }
    template <class Visitor> static void Transfer(GUID& guid, Visitor& transfer)
    {
        // In big-endian data each word is swapped by itself and the order of the four stays. The
        // names, brackets included, are what the tolerant reader looks up in a stored tree.
        transfer.Transfer(AsUInt32(guid.data[0]), "data[0]");
        transfer.Transfer(AsUInt32(guid.data[1]), "data[1]");
        transfer.Transfer(AsUInt32(guid.data[2]), "data[2]");
        transfer.Transfer(AsUInt32(guid.data[3]), "data[3]");
    }
};

} // namespace Vorna
