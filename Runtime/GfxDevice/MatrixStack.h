#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <vector>

namespace Vorna {

/// Starts with the identity as its one level. Overflow and underflow are logged and change nothing.
class MatrixStack {
public:
    explicit MatrixStack(size_t maxDepth);

    void Reset();
    /// Repeats the top.
    void Push();
    void Pop();

    Matrix4x4f& GetTop() { return m_Levels[m_Top]; }
    const Matrix4x4f& GetTop() const { return m_Levels[m_Top]; }

private:
    std::vector<Matrix4x4f> m_Levels;
    size_t m_Top = 0;
};

} // namespace Vorna
