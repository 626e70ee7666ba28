#include "Runtime/Graphics/ScreenView.h"

namespace Vorna {
namespace {

const ScreenView* g_ScreenView = nullptr;

} // namespace

void SetScreenView(const ScreenView* view)
{
    g_ScreenView = view;
}

const ScreenView* GetScreenView()
{
    return g_ScreenView;
}

} // namespace Vorna
