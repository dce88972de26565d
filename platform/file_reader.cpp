// Whole files from the disk, through the system's own calls.
#include "platform/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tatayoko {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

WholeFile Failed(WholeFile::Outcome outcome, int error) {
  WholeFile result;
  result.outcome = outcome;
  result.error = error;
  return result;
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  using Outcome = WholeFile::Outcome;
  // Not blocking, so that a FIFO without a writer opens at once and is then refused.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0)
    return Failed(Outcome::kOpenFailed, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0)
    return Failed(Outcome::kStatFailed, errno);
  if (!S_ISREG(info.st_mode)) {
    WholeFile result;
    result.outcome = Outcome::kNotRegular;
    result.mode = info.st_mode;
    return result;
  }
  if (info.st_size > static_cast<off_t>(maxBytes)) {
    WholeFile result;
    result.outcome = Outcome::kTooLarge;
    result.size = static_cast<std::size_t>(info.st_size);
    return result;
  }
  // Room for what the file holds and one byte more, which tells a file that grew while it
  // was read; the room grows up to one byte past the limit.
  WholeFile result;
  std::string& text = result.bytes;
  text.assign(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) {
      if (text.size() > maxBytes)
        break;
      text.resize(std::min(2 * text.size(), maxBytes + 1));
    }
    const ssize_t n = ::read(file.get(), text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return Failed(Outcome::kReadFailed, errno);
    if (n == 0)
      break;
    used += static_cast<std::size_t>(n);
  }
  text.resize(used);
  return result;
}

}  // namespace tatayoko
