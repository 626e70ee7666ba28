/*
 * Declares by hand the Mono functions that the shim's sources call, with no Mono header included.
 * The struct types stay incomplete, so the shim can only hold their pointers and hand them back to
 * Mono. Names with C linkage carry no parameter types, so a declaration that differs from Mono's
 * own still links and goes wrong only at run time.
 */
#pragma once

#include <cstdint>

// What the shim calls of Mono's embedding interface. Looking a name up in the shim finds the shim's function first and
// Mono's otherwise, so the engine sees the two as one library.

#define VORNA_SHIM_EXPORT extern "C" [[gnu::visibility("default")]]

extern "C" {

struct MonoAssembly;
struct MonoAssemblyName;
struct MonoClass;
struct MonoDomain;
struct MonoImage;
struct MonoMethod;
struct MonoObject;
struct MonoTableInfo;
using MonoBool = int32_t;

MonoDomain* mono_jit_init_version(const char* name, const char* runtimeVersion);
const char* mono_get_config_dir();
const char* mono_assembly_getrootdir();
void mono_config_parse(const char* path);
void mono_set_assemblies_path(const char* folders);
void mono_debug_init(int format);

void mono_set_signal_chaining(MonoBool enabled);
void mono_install_unhandled_exception_hook(void (*hook)(MonoObject* exception, void* data), void* data);
void mono_print_unhandled_exception(MonoObject* exception);

MonoDomain* mono_domain_get();
// Zero when the switch is refused: vorna_mono_call_in_domain then gives up, while its switch back
// home is forced.
MonoBool mono_domain_set(MonoDomain* domain, MonoBool force);
MonoDomain* mono_domain_create_appdomain(const char* name, const char* configPath);
// The caller sets the exception to null first, because a null found there afterwards is read as
// success.
void mono_domain_try_unload(MonoDomain* domain, MonoObject** exception);
MonoAssembly* mono_domain_assembly_open(MonoDomain* domain, const char* path);

void mono_install_assembly_load_hook(void (*hook)(MonoAssembly* assembly, void* data), void* data);
MonoAssembly* mono_assembly_load(MonoAssemblyName* name, const char* folder, int* status);
MonoImage* mono_assembly_get_image(MonoAssembly* assembly);
MonoAssemblyName* mono_assembly_name_new(const char* name);
// Frees what the name holds but not the struct itself, which LoadAssemblyByName passes to
// mono_free afterwards.
void mono_assembly_name_free(MonoAssemblyName* name);
void mono_dllmap_insert(MonoImage* image, const char* library, const char* function, const char* targetLibrary,
                        const char* targetFunction);

const MonoTableInfo* mono_image_get_table_info(MonoImage* image, int table);
int mono_table_info_get_rows(const MonoTableInfo* table);
// Rows count from zero. For a column of names the result is an index for
// mono_metadata_string_heap.
uint32_t mono_metadata_decode_row_col(const MonoTableInfo* table, int row, unsigned column);
const char* mono_metadata_string_heap(MonoImage* image, uint32_t index);

MonoClass* mono_class_from_name(MonoImage* image, const char* nameSpace, const char* name);
MonoMethod* mono_class_get_method_from_name(MonoClass* owner, const char* name, int parameterCount);
MonoObject* mono_runtime_invoke(MonoMethod* method, void* object, void** arguments, MonoObject** exception);
MonoObject* mono_string_new(MonoDomain* domain, const char* text);

void mono_free(void* memory);
char* monoeg_g_strdup_printf(const char* format, ...);
void GC_disable();
}
