/*
 * Holds one unowned pointer, null at first, that the setter overwrites and the getter returns.
 */
#include "Runtime/Graphics/ScreenView.h"

namespace Vorna {
namespace {

const ScreenView* gScreenView = nullptr;

} // namespace

void SetScreenView(const ScreenView* view)
{
    gScreenView = view;
}

const ScreenView* GetScreenView()
{
    return gScreenView;
}

} // namespace Vorna
