/*
 * Registers CGProgram with the engine's class system, so that it is known there.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(CGProgram);

} // namespace Vorna
