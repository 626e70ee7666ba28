#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

namespace Vorna {

/// A text file of the game, and the base of the assets whose content is source text.
class TextAsset : public NamedObject {
    VORNA_CLASS(TextAsset, NamedObject)

public:
    template <class Visitor> void Transfer(Visitor& transfer);

    /// Normally UTF-8, but a stored text may hold any bytes.
    const std::string& GetScript() const { return m_Script; }
    /// For a text that is given at run time. One that could not become a script string keeps only its plain ASCII.
    virtual bool SetScript(std::string_view text);
    /// Stores the text as it is, and does not make the asset dirty.
    void AssignScript(std::string_view text) { m_Script = text; }

    /// The class that the text defines, if it is a script.
    virtual const std::string& GetScriptClassName() const;

    /// Where the asset came from when the game was built.
    const std::string& GetPathName() const { return m_PathName; }

protected:
    std::string m_PathName;

private:
    std::string m_Script;
};

} // namespace Vorna
