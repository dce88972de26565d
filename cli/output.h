// Standard output as a table's reader wants it: each line written out as soon as it ends,
// and a failed write noticed at once instead of at exit.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <iosfwd>
#include <streambuf>
#include <string>

namespace tatayoko::cli {

// Writes to a file descriptor, a line at a time: each '\n' sends the line on, so that a
// terminal, a pipe and a file alike get every line as it is made, and nothing that is
// done is lost if the program is interrupted. A write that fails leaves its errno in
// Error(), and the stream that uses the buffer goes bad.
class LineBuffer : public std::streambuf {
 public:
  explicit LineBuffer(int fd) : fd_(fd) {}
  ~LineBuffer() override;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // 0 while every write succeeded.
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  bool Send();

  int fd_;
  int error_ = 0;
  std::size_t used_ = 0;
  std::array<char, 4096> buffer_{};
};

// What a failed write of `out` tells the user, without the program's name: "cannot write
// the output: No space left on device". Empty for a closed pipe, which ends the program
// quietly, as it ends other Unix tools.
std::string WriteFailure(const std::ostream& out);

// One JSON value on a line of its own. Text that is not UTF-8 (a file name, say) is
// written with replacement characters rather than refused.
void WriteJsonLine(std::ostream& out, const nlohmann::ordered_json& value);

}  // namespace tatayoko::cli
