#pragma once

#include "Tools/DataBuilder/Field.h"

namespace Vorna {

/// An object in a file that is being built. It stands wherever a reference to it is wanted.
struct StoredObject {
    StoredReference reference;
    ClassID classID;
    Field fields;

    operator StoredReference() const { return reference; }
    Field& operator[](std::string_view path) { return fields[path]; }

    template <class T> StoredObject& Set(std::string_view path, const T& value)
    {
        fields.Set(path, value);
        return *this;
    }
};

} // namespace Vorna
