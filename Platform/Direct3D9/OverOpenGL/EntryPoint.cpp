/*
 * Creates the library's root object, checking the version before it touches the host.
 */
#include "Platform/Direct3D9/OverOpenGL/GLDirect3D.h"

using namespace Vorna::D3D9;

extern "C" [[gnu::visibility("default")]] Direct3D* Direct3DCreate9(uint32_t sdkVersion, Host& host)
{
    return sdkVersion == kSdkVersion && GLDirect3D::CanRunOn(host) ? new GLDirect3D(host) : nullptr;
}
