// Finds out, without Qt, whether a platform plugin of Qt can reach a display.
#include "platform/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tatayoko {
namespace {

// Command line and environment are gathered into one setting, which yields an ordered list of
// platform names; the list is walked until one entry can start, and the failures before it are
// collected as text. The probes arrive as functions, so that decision itself touches no display. A
// null from getenv becomes an empty string here, so the later steps treat unset and empty
// variables alike.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Qt's platform names may carry options after a colon ("xcb:option=value").
std::string PluginName(const std::string& platform) {
  // Without a colon, find gives npos and substr keeps the whole name.
  return platform.substr(0, platform.find(':'));
}

bool IsWayland(const std::string& name) {
  // Searching backwards from position 0 can match only at the start, so "wayland-egl" counts too.
  return name.rfind("wayland", 0) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool ConnectX11(const std::string& name) {
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  const bool ok = xcb_connection_has_error(connection) == 0;
  // xcb_connect returns an object even when it fails, so it has to be released on both outcomes,
  // after the error has been read.
  xcb_disconnect(connection);
  return ok;
}

bool ConnectWayland(const std::string& path) {
  sockaddr_un address{};
  // The copy below includes the closing zero byte, so a path exactly as long as the array is
  // refused as well.
  if (path.size() >= sizeof address.sun_path)
    return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // A socket file left behind without a listening server fails here, which a mere check that the
  // file exists would miss.
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

DisplaySetting CurrentDisplaySetting(int argc, char** argv) {
  DisplaySetting setting;
  // Qt reads its own options with one dash or two, each followed by its value.
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view word = argv[i];
    // Dropping one dash lets "--platform" match the same test as "-platform". If an option is
    // repeated, the last value wins.
    if (word.rfind("--", 0) == 0)
      word.remove_prefix(1);
    if (word == "-platform")
      setting.platformArgument = argv[i + 1];
    else if (word == "-display")
      setting.displayArgument = argv[i + 1];
  }
  setting.qpaPlatform = Environment("QT_QPA_PLATFORM");
  setting.display = Environment("DISPLAY");
  setting.waylandDisplay = Environment("WAYLAND_DISPLAY");
  setting.waylandSocket = Environment("WAYLAND_SOCKET");
  setting.runtimeDir = Environment("XDG_RUNTIME_DIR");
  setting.sessionType = Environment("XDG_SESSION_TYPE");
  // Joining both variables lets one search find the desktop name in either; with both unset the
  // result is ":", not empty.
  setting.desktop = Environment("XDG_CURRENT_DESKTOP") + ":" + Environment("XDG_SESSION_DESKTOP");
  return setting;
}

DisplayProbes SystemDisplayProbes() {
  return {ConnectX11, ConnectWayland};
}

std::vector<std::string> PlatformsToTry(const DisplaySetting& setting) {
  std::string list =
      !setting.platformArgument.empty() ? setting.platformArgument : setting.qpaPlatform;
  if (list.empty()) {
    list = "xcb";
    // Qt prefers Wayland in a Wayland session, except under GNOME, where it keeps to X11.
    if (setting.sessionType == "wayland" &&
        Lower(setting.desktop).find("gnome") == std::string::npos)
      list = "wayland;xcb";
  }
  std::vector<std::string> platforms;
  std::size_t start = 0;
  // For "wayland;xcb", 11 characters long, the ends are 7 and 11 and start moves 0, 8, 12.
  // Stepping past the size after the last name is what stops the loop.
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    const std::string name = PluginName(list.substr(start, end - start));
    // Empty entries, as in "xcb;;wayland", are skipped, so a list of nothing but separators gives
    // no platforms at all.
    if (!name.empty())
      platforms.push_back(name);
    start = end + 1;
  }
  return platforms;
}

std::optional<std::string> DisplayProblem(const DisplaySetting& setting,
                                          const DisplayProbes& probes) {
  std::string reasons;
  const auto note = [&reasons](const std::string& reason) {
    reasons += (reasons.empty() ? "" : "; ") + reason;
  };
  for (const std::string& platform : PlatformsToTry(setting)) {
    if (platform == "xcb") {
      // The command-line display takes precedence over the environment, and the message names
      // whichever was used.
      const std::string& name =
          !setting.displayArgument.empty() ? setting.displayArgument : setting.display;
      if (name.empty()) {
        note("DISPLAY is not set");
      } else if (probes.connectX11(name)) {
        return std::nullopt;
      } else {
        note("cannot connect to X display " + Quoted(name));
      }
    } else if (IsWayland(platform)) {
      // An inherited connection is already open, so there is no path to probe.
      if (!setting.waylandSocket.empty())
        return std::nullopt;
      // Without WAYLAND_DISPLAY the Wayland client library tries "wayland-0".
      const std::string name =
          setting.waylandDisplay.empty() ? "wayland-0" : setting.waylandDisplay;
      // A name starting with a slash is a full path and needs no runtime folder. Otherwise this
      // entry is given up, but the platforms after it still get their turn.
      if (name.front() != '/' && setting.runtimeDir.empty()) {
        note("XDG_RUNTIME_DIR is not set, so Wayland display " + Quoted(name) + " cannot be found");
        continue;
      }
      const std::string path = name.front() == '/' ? name : setting.runtimeDir + "/" + name;
      if (probes.connectWayland(path))
        return std::nullopt;
      note("cannot connect to Wayland display " + Quoted(path));
    } else {
      // offscreen, minimal, vnc, eglfs and the like need no desktop: the toolkit decides.
      return std::nullopt;
    }
  }
  // Each failed platform leaves a reason, so none here means that the list was empty.
  if (reasons.empty())
    reasons = "no Qt platform is named";
  return reasons;
}

std::string NoDisplayMessage(const std::string& reason) {
  return "タタヨコ: ウィンドウを表示する画面に接続できないため起動できません。"
         "X11 または Wayland のデスクトップで起動してください。(" +
         reason + ")";
}

}  // namespace tatayoko
