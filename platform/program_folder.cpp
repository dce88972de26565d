// The program's folder, without the toolkit.
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

namespace tatayoko {

// Reads the executable's path from Linux's /proc/self/exe link and returns its parent folder,
// keeping the path as read if canonicalising fails.
std::string RunningProgramFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return ".";
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(exe, error);
  return (error ? exe : resolved).parent_path().string();
}

std::string WithSeparator(std::string folder) {
  // The empty test comes first, since back() on an empty string is undefined.
  if (folder.empty() || folder.back() != '/')
    folder.push_back('/');
  return folder;
}

}  // namespace tatayoko
