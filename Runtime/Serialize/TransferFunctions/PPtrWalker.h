#pragma once

#include "Runtime/Serialize/TransferFunctions/TransferVisitor.h"

#include <span>

namespace Vorna {

/// Hears of each reference that a `PPtrWalker` meets.
class PPtrFunctor {
public:
    virtual ~PPtrFunctor() = default;

    /// `flags` are those of the reference and of all fields around it. Returns the id to put in its place.
    virtual int32_t operator()(int32_t instanceID, MetaFlags flags) = 0;
};

/// Visits the references of objects and ignores every other field. One walker may walk many objects.
class PPtrWalker : public TransferVisitor<PPtrWalker> {
public:
    enum class Mode {
        Observe,  ///< The functor's answers are dropped.
        WriteBack ///< They replace the references, but for those in sets and maps.
    };

    PPtrWalker(PPtrFunctor& functor, Mode mode, TransferOptions options = TransferOptions::None)
        : TransferVisitor(options), m_Functor(functor), m_Mode(mode)
    {
    }

    template <class Traits, class T> void TransferField(T& field, const char*, const char*, MetaFlags flags)
    {
        if constexpr (!PlainData<Traits>) {
            const MetaFlags outerFlags = m_MetaFlags;
            m_MetaFlags |= flags;
            Traits::Transfer(field, *this);
            m_MetaFlags = outerFlags;
        }
    }

    template <class Traits, class Container> void TransferArray(Container& container, MetaFlags flags = MetaFlags::None)
    {
        if constexpr (!PlainData<Traits>) {
            for (auto& element : container)
                TransferField<Traits>(element, nullptr, nullptr, flags);
        }
    }

    bool TransferReference(int32_t& instanceID)
    {
        const int32_t answer = m_Functor(instanceID, m_MetaFlags);
        if (WritesBack())
            instanceID = answer;
        return WritesBack();
    }

    template <class T> void TransferValue(T&) {}
    void TransferTypeless(TypelessBlock&, const char*, MetaFlags = MetaFlags::None) {}
    void TransferTypelessData(const TypelessBlock&, std::span<const uint8_t>) {}

    bool WritesBack() const { return m_Mode == Mode::WriteBack; }

private:
    PPtrFunctor& m_Functor;
    Mode m_Mode;
    MetaFlags m_MetaFlags = MetaFlags::None;
};

} // namespace Vorna
