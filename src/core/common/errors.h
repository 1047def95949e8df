// The errors the program shows, each carrying its exact message.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quondel {

// Every error that ends a handler and reaches the error box.
class QuondelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a number, or one beyond the extended range. Both have the same
// message, the window's; beyond_range tells them apart for the other front doors.
class ConvertError : public QuondelError {
 public:
  explicit ConvertError(std::string_view text, bool beyond_range = false);
  bool beyond_range() const { return beyond_range_; }

 private:
  bool beyond_range_;
};

// The front doors' words for a text that ConvertError refuses, after the quoted text:
// "is beyond the range of the numbers (±1.19e4932)" or "is not a number".
std::string NumberProblem(const ConvertError& error);

enum class FloatFault { InvalidOperation, DivisionByZero, Overflow };

// An arithmetic fault of the simulation or the drawing.
class FloatError : public QuondelError {
 public:
  explicit FloatError(FloatFault fault);
  FloatFault fault() const { return fault_; }

 private:
  FloatFault fault_;
};

// File error codes the program reports by name; any other code is "I/O error %d".
namespace file_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadBeyondEnd = 100;  // a record read short
inline constexpr int kDiskFull = 101;       // a record written short
inline constexpr int kInvalidNumericInput = 106;
}  // namespace file_code

class FileError : public QuondelError {
 public:
  // One of the program's own codes above, or "I/O error %d" for any other.
  explicit FileError(int code);
  // A failure of the system: its error by the program's message where it has one, and
  // otherwise "I/O error %d" with the system's own number, never one of the program's
  // messages (EIO is 5, the program's "File access denied").
  static FileError FromErrno(int err);
  int code() const { return code_; }
  // The system's error number behind it; 0 when the program found the fault itself
  // (a record read short, say).
  int system_errno() const { return errno_; }

 private:
  FileError(int code, const std::string& message, int err)
      : QuondelError(message), code_(code), errno_(err) {}
  int code_;
  int errno_ = 0;
};

std::string FloatFaultMessage(FloatFault fault);
std::string FileErrorMessage(int code);

// The program's file error code for an errno of the operating system, if it has one.
std::optional<int> FileCodeFromErrno(int err);

// The text of the error box: the message, with a full stop added when its last
// character comes after '.' in character order.
std::string ErrorBoxText(std::string_view message);

}  // namespace quondel
