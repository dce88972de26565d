// Line-at-a-time output to a file descriptor.
#include "cli/output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace tatayoko::cli {

// Gathers text in a fixed buffer and hands it to write() when a line ends, the buffer fills, the
// stream is flushed or the object is destroyed. Text enters through xsputn, to which overflow
// passes single characters, and leaves through Send. The first error stays in error_ and stops all
// later sending.
LineBuffer::~LineBuffer() {
  Send();
}

bool LineBuffer::Send() {
  std::size_t sent = 0;
  // write() may take only part of the bytes or be interrupted by a signal; the loop goes on from
  // what was sent.
  while (sent < used_ && error_ == 0) {
    const ssize_t n = ::write(fd_, buffer_.data() + sent, used_ - sent);
    if (n > 0)
      sent += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR)
      error_ = errno;
  }
  // Emptied even after an error, so xsputn always finds room and its loop advances.
  used_ = 0;
  return error_ == 0;
}

LineBuffer::int_type LineBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return Send() ? traits_type::not_eof(c) : traits_type::eof();
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize LineBuffer::xsputn(const char* text, std::streamsize count) {
  if (error_ != 0)
    return 0;
  for (std::streamsize done = 0; done < count;) {
    const std::size_t room = buffer_.size() - used_;
    const auto part = std::min(room, static_cast<std::size_t>(count - done));
    std::memcpy(buffer_.data() + used_, text + done, part);
    used_ += part;
    // Of 5000 characters without a newline, 4096 are sent and 904 wait.
    const bool lineEnds = std::find(text + done, text + done + part, '\n') != text + done + part;
    done += static_cast<std::streamsize>(part);
    if ((lineEnds || used_ == buffer_.size()) && !Send())
      return 0;
  }
  return count;
}

int LineBuffer::sync() {
  return Send() ? 0 : -1;
}

std::string WriteFailure(const std::ostream& out) {
  const auto* lines = dynamic_cast<const LineBuffer*>(out.rdbuf());
  const int error = lines != nullptr ? lines->Error() : 0;
  if (error == EPIPE)
    return "";
  if (error == 0)
    return "cannot write the output";
  return std::string("cannot write the output: ") + std::strerror(error);
}

void WriteJsonLine(std::ostream& out, const nlohmann::ordered_json& value) {
  out << value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace tatayoko::cli
