using System;
using System.Collections.Generic;

namespace VornaEngine {

/// Reads the attributes of script classes for the engine.
static class AttributeHelperEngine {
    /// Those of the base classes too.
    static Type[] GetRequiredComponents(Type script)
    {
        var required = new List<Type>();
        foreach (RequireComponent attribute in script.GetCustomAttributes(typeof(RequireComponent), true))
            required.AddRange(attribute.m_Types);
        return required.ToArray();
    }

    static bool CheckIsEditorScript(Type script) => script.IsDefined(typeof(ExecuteInEditMode), true);
}

} // namespace VornaEngine
