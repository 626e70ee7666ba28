#pragma once

#include <memory>
#include <string>

namespace Vorna {

/// All that shows of a player in batch mode: an icon in the desktop's tray, there for as long as this lives. Its menu
/// opens the log, as does a double click, or posts a `CloseRequest`. It is served by `PollEvent`.
/// There need be no tray, or no display; the icon goes into any tray that starts later.
class TrayIcon {
public:
    TrayIcon(std::string title, std::string logPath);
    ~TrayIcon();

private:
    class Docker;
    std::unique_ptr<Docker> m_Docker;
};

} // namespace Vorna
