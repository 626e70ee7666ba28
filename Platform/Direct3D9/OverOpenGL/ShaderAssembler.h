/*
 * Offers shader assembly from text, with errors reported in the returned AssembledShader.
 */
#pragma once

#include "Platform/Direct3D9/Direct3D9.h"

namespace Vorna::D3D9 {

inline constexpr uint32_t kFloatRegisterCount = 256;

AssembledShader Assemble(std::string_view text);

} // namespace Vorna::D3D9
