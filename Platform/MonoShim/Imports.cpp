// What an assembly imports: other assemblies, and native libraries.

#include "Platform/MonoShim/Mono.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

/// A column of names in the metadata tables of ECMA-335.
struct NameColumn {
    int table;
    unsigned column;
};

constexpr NameColumn kNativeLibraryNames{0x1A, 0};
constexpr NameColumn kAssemblyReferenceNames{0x23, 6};

const char* (*gFindPlugin)(const char* name) = nullptr;

std::vector<const char*> ReadNames(MonoImage* image, NameColumn names)
{
    const MonoTableInfo* table = mono_image_get_table_info(image, names.table);
    std::vector<const char*> found;
    for (int row = 0; row < mono_table_info_get_rows(table); ++row)
        found.push_back(mono_metadata_string_heap(image, mono_metadata_decode_row_col(table, row, names.column)));
    return found;
}

/// Done as the assembly loads. The runtime's fallback hook comes too late: a file in the current folder would win.
void MapPlugins(MonoAssembly* assembly, void*)
{
    MonoImage* image = mono_assembly_get_image(assembly);
    for (const char* name : ReadNames(image, kNativeLibraryNames)) {
        if (const char* path = gFindPlugin(name); std::strcmp(path, name) != 0)
            mono_dllmap_insert(image, name, nullptr, path, nullptr);
    }
}

bool LoadAssemblyByName(const char* text)
{
    MonoAssemblyName* name = mono_assembly_name_new(text);
    if (!name)
        return false;
    int status = 0;
    const bool loaded = mono_assembly_load(name, nullptr, &status) != nullptr;
    mono_assembly_name_free(name);
    mono_free(name);
    return loaded;
}

} // namespace

/// Holds for the assemblies that are loaded afterwards. The callback is not null.
VORNA_SHIM_EXPORT void mono_set_find_plugin_callback(const char* (*findPlugin)(const char* name))
{
    if (!std::exchange(gFindPlugin, findPlugin))
        mono_install_assembly_load_hook(MapPlugins, nullptr);
}

VORNA_SHIM_EXPORT MonoBool mono_assembly_preload_references(MonoImage* image)
{
    return std::ranges::all_of(ReadNames(image, kAssemblyReferenceNames), LoadAssemblyByName);
}
