#pragma once

#include "Platform/Direct3D9/Direct3D9.h"

namespace Vorna {

struct D3D9ScreenRequest;

inline constexpr uint32_t kDefaultAdapter = 0;
inline constexpr D3D9::Format kD3D9DisplayFormats[] = {D3D9::Format::X8R8G8B8, D3D9::Format::X1R5G5B5,
                                                       D3D9::Format::R5G6B5, D3D9::Format::A2R10G10B10};

/// A display format and a back-buffer format that go together, with what else they allow.
struct D3D9FormatCombo {
    D3D9::Format adapterFormat;
    D3D9::Format backBufferFormat;
    bool windowed;
    std::vector<D3D9::Format> depthFormats; ///< Best first.
    std::vector<uint32_t> multiSampleTypes; ///< Ascending.
    bool hasImmediateInterval = false;
    bool hasOneInterval = false;
};

/// Every usable combination of the default adapter.
class D3D9Combos {
public:
    D3D9Combos(D3D9::Direct3D& api, D3D9::DeviceType type);

    bool IsEmpty() const { return m_Combos.empty(); }
    /// The first display format that has a mode large enough to play in.
    D3D9::Format GetPreferredAdapterFormat() const { return m_PreferredAdapterFormat; }

    /// The parameters that come closest to the request on a display of that format.
    D3D9::PresentParameters Choose(const D3D9ScreenRequest& request, D3D9::Format displayFormat) const;

private:
    const D3D9FormatCombo* FindBest(D3D9::Format displayFormat, bool windowed) const;

    std::vector<D3D9FormatCombo> m_Combos;
    D3D9::Format m_PreferredAdapterFormat = D3D9::Format::X8R8G8B8;
};

} // namespace Vorna
