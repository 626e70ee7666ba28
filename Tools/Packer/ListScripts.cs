// ListScripts.exe ENGINE.dll GAME.dll OUTPUT: writes the names of the game's script classes, one to a line.

using System;
using System.IO;
using System.Linq;
using System.Reflection;

static class ListScripts {
    static void Main(string[] arguments)
    {
        Assembly engine = Assembly.LoadFrom(arguments[0]);
        Type[] roots = {engine.GetType("VornaEngine.MonoBehaviour"), engine.GetType("VornaEngine.ScriptableObject")};
        var scripts = Assembly.LoadFrom(arguments[1]).GetTypes()
            .Where(type => !type.IsGenericType && roots.Any(type.IsSubclassOf))
            .ToLookup(type => type.FullName == type.Name);

        // The player finds a script's class by its bare name.
        foreach (Type hidden in scripts[false])
            Console.Error.WriteLine($"warning: {hidden} is inside a namespace or class, and so is no script");
        var names = scripts[true].Select(type => type.Name).OrderBy(name => name, StringComparer.Ordinal);
        File.WriteAllLines(arguments[2], names);
    }
}
