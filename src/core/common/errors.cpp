// Messages of the program's errors.
#include "common/errors.h"

#include <cerrno>

namespace quondel {

// Turns fault codes, system error numbers and refused texts into the messages that the exceptions
// carry. Each constructor builds its message before the base class is initialised, so what() is
// fixed from then on. System failures enter through FromErrno, which first looks for one of the
// program's own codes and otherwise keeps the system's number.
ConvertError::ConvertError(std::string_view text, bool beyond_range)
    : QuondelError("'" + std::string(text) + "' is not a valid floating point value"),
      beyond_range_(beyond_range) {}

std::string NumberProblem(const ConvertError& error) {
  return error.beyond_range() ? "is beyond the range of the numbers (\u00b11.19e4932)" : "is not a number";
}

FloatError::FloatError(FloatFault fault) : QuondelError(FloatFaultMessage(fault)), fault_(fault) {}

FileError::FileError(int code) : QuondelError(FileErrorMessage(code)), code_(code) {}

// Keeps err beside the translated code: ENOSPC, 28 on Linux, gives code 101, "Disk full" and
// system_errno() 28.
FileError FileError::FromErrno(int err) {
  if (const std::optional<int> code = FileCodeFromErrno(err))
    return FileError(*code, FileErrorMessage(*code), err);
  return FileError(err, "I/O error " + std::to_string(err), err);
}

std::string FloatFaultMessage(FloatFault fault) {
  switch (fault) {
    case FloatFault::InvalidOperation: return "Invalid floating point operation";
    case FloatFault::DivisionByZero: return "Floating point division by zero";
    case FloatFault::Overflow: return "Floating point overflow";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "Invalid floating point operation";
}

std::string FileErrorMessage(int code) {
  switch (code) {
    case file_code::kFileNotFound: return "File not found";
    case file_code::kInvalidFilename: return "Invalid filename";
    case file_code::kTooManyOpenFiles: return "Too many open files";
    case file_code::kAccessDenied: return "File access denied";
    case file_code::kReadBeyondEnd: return "Read beyond end of file";
    case file_code::kDiskFull: return "Disk full";
    case file_code::kInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

std::optional<int> FileCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return file_code::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return file_code::kInvalidFilename;
    case EMFILE:
    case ENFILE: return file_code::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return file_code::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return file_code::kDiskFull;
    // No value, rather than err itself, lets the caller tell a system number from a program code.
    default: return std::nullopt;
  }
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Compared as unsigned bytes, so a message ending in a UTF-8 multibyte character also gets its
  // stop. "Disk full" becomes "Disk full.", while an ending of ')' or '!' sorts before '.' and
  // stays.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

}  // namespace quondel
