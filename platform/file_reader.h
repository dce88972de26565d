// Reading a whole file from the disk, without waiting on it: the one place that opens a
// file. The caller turns what went wrong into its own message.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tatayoko {

struct WholeFile {
  enum class Outcome { kRead, kOpenFailed, kStatFailed, kNotRegular, kTooLarge, kReadFailed };
  Outcome outcome = Outcome::kRead;
  int error = 0;         // errno of a failed open, stat or read
  mode_t mode = 0;       // the kind of a file that is not a regular file
  std::size_t size = 0;  // the size the system gave for a file that is too large
  std::string bytes;     // what was read: at most maxBytes and one more
};

// Refuses anything but a regular file (a folder, a FIFO, a device, a socket) before reading
// a byte, and a file that says it holds more than `maxBytes`. A file that grows while it is
// read yields maxBytes + 1 bytes, so that the caller can tell.
WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes);

}  // namespace tatayoko
