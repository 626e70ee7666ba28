using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VornaEngine {

/// The program of the root domain. It makes the domain that the game's assemblies live in, and unloads it again.
static class VornaDomainLoad {
    const string kRuntime = "__Internal";

    static IntPtr s_Domain;

    /// Running it is what gives scripts the command line.
    static void Main() {}

    static void CreateDomainAndLoad(string programPath)
    {
        s_Domain = Create("Scripts");
        if (s_Domain == IntPtr.Zero ||
            !CallInDomain(s_Domain, programPath, nameof(VornaEngine), nameof(VornaDomainLoad),
                          nameof(RegisterDomainAndLoadAssemblies)))
            throw new InvalidOperationException("The domain for scripts could not be made.");
    }

    static void UnloadDomain()
    {
        IntPtr domain = s_Domain;
        s_Domain = IntPtr.Zero;
        if (domain != IntPtr.Zero && !Unload(domain))
            throw new CannotUnloadAppDomainException();
    }

    /// Tells the engine that the current domain is the one for scripts.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void RegisterDomainAndLoadAssemblies();

    [DllImport(kRuntime, EntryPoint = "ves_icall_System_AppDomain_createDomain")]
    static extern IntPtr Create(string name);

    [DllImport(kRuntime, EntryPoint = "ves_icall_System_AppDomain_InternalUnload")]
    static extern bool Unload(IntPtr domain);

    [DllImport(kRuntime, EntryPoint = "vorna_mono_call_in_domain")]
    static extern bool CallInDomain(IntPtr domain, string assemblyPath, string nameSpace, string className,
                                    string methodName);
}

} // namespace VornaEngine
