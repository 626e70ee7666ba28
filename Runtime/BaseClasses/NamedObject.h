#pragma once

#include "Runtime/BaseClasses/Object.h"

namespace Vorna {

/// The base of the assets that carry a name of their own.
class NamedObject : public EditorExtension {
    VORNA_ABSTRACT_CLASS(NamedObject, EditorExtension)

public:
    template <class Visitor> void Transfer(Visitor& transfer);

    const std::string& GetName() const override { return m_Name; }
    void SetName(std::string_view name) override;

private:
    std::string m_Name;
};

} // namespace Vorna
