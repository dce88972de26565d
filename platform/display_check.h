// Whether the toolkit can open a window here, decided before it is started: Qt ends the
// program through abort() when no platform plugin can connect, so a missing or unreachable
// display is caught first and reported as one line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tatayoko {

// What the choice of Qt's platform plugin depends on. An unset variable is an empty string.
struct DisplaySetting {
  std::string platformArgument;  // the value of -platform on the command line
  std::string displayArgument;   // the value of -display (X11)
  std::string qpaPlatform;       // QT_QPA_PLATFORM
  std::string display;           // DISPLAY
  std::string waylandDisplay;    // WAYLAND_DISPLAY
  std::string waylandSocket;     // WAYLAND_SOCKET, a connection handed over by the parent
  std::string runtimeDir;        // XDG_RUNTIME_DIR
  std::string sessionType;       // XDG_SESSION_TYPE
  std::string desktop;           // XDG_CURRENT_DESKTOP and XDG_SESSION_DESKTOP, joined
};

// Tries to reach a display: an X11 display name, or the path of a Wayland socket.
struct DisplayProbes {
  std::function<bool(const std::string& name)> connectX11;
  std::function<bool(const std::string& socketPath)> connectWayland;
};

// The setting of this process, from its command line and environment.
DisplaySetting CurrentDisplaySetting(int argc, char** argv);

// The probes that really connect (and disconnect again).
DisplayProbes SystemDisplayProbes();

// The platforms that Qt will try, in order, as it picks them itself: -platform, else
// QT_QPA_PLATFORM, else X11, or Wayland before X11 in a Wayland session that is not GNOME's.
std::vector<std::string> PlatformsToTry(const DisplaySetting& setting);

// Nothing when one of those platforms can start; otherwise the reason in English, naming
// each display that was tried.
std::optional<std::string> DisplayProblem(const DisplaySetting& setting,
                                          const DisplayProbes& probes);

// The line shown when no window can open: Japanese, as the game speaks, then the reason.
std::string NoDisplayMessage(const std::string& reason);

}  // namespace tatayoko
