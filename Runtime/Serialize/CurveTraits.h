/*
 * Describes how curves and their keys are transferred, with one function per type for reading and
 * writing alike: a curve passes its keys and its two infinity settings, and a key passes its time,
 * value and slopes.
 */
#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/ContainerTraits.h"
#include "Runtime/Serialize/RecordTraits.h"

namespace Vorna {

template <class T> struct TransferTraits<Keyframe<T>> : PlainRecordTraits {
    // Stops the build when a key gains a member or padding; with float values the size is 4 + 3 *
    // 4 = 16 bytes.
    static_assert(sizeof(Keyframe<T>) == sizeof(float) + 3 * sizeof(T));

    static const char* GetTypeName() { return "Keyframe"; }
    template <class Visitor> static void Transfer(Keyframe<T>& key, Visitor& transfer)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value");
        transfer.Transfer(key.inSlope, "inSlope");
        transfer.Transfer(key.outSlope, "outSlope");
    }
};

template <class T> struct TransferTraits<AnimationCurve<T>> {
    static const char* GetTypeName() { return "AnimationCurve"; }
    template <class Visitor> static void Transfer(AnimationCurve<T>& curve, Visitor& transfer)
    {
        // Editing drops the evaluation cache, as a read must.
        auto& data = curve.Edit();
        transfer.SetVersion(2);
        // The container is announced as "set", whatever name its own traits give.
        transfer.TransferWithTypeName(data.m_Curve, "m_Curve", "set", MetaFlags::Hidden);
        transfer.Transfer(data.m_PreInfinity, "m_PreInfinity", MetaFlags::Hidden);
        transfer.Transfer(data.m_PostInfinity, "m_PostInfinity", MetaFlags::Hidden);
    }
};

} // namespace Vorna
