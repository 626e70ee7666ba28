/*
 * Keeps a stack of matrices in levels allocated once; a push or pop beyond either end logs an
 * error and changes nothing.
 */
#include "Runtime/GfxDevice/MatrixStack.h"

#include "Runtime/Utilities/Log.h"

namespace Vorna {

MatrixStack::MatrixStack(size_t maxDepth) : m_Levels(maxDepth, Matrix4x4f::kIdentity) {}

void MatrixStack::Reset()
{
    m_Top = 0;
    GetTop() = Matrix4x4f::kIdentity;
}

void MatrixStack::Push()
{
    // The base level counts too: four levels allow three pushes.
    if (m_Top + 1 == m_Levels.size()) {
        LogError("Matrix stack full depth reached");
        return;
    }
    m_Levels[m_Top + 1] = m_Levels[m_Top];
    ++m_Top;
}

void MatrixStack::Pop()
{
    if (m_Top == 0) {
        LogError("Matrix stack empty");
        return;
    }
    --m_Top;
}

} // namespace Vorna
