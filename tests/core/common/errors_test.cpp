// Messages of the errors and the text of the error box.
#include "common/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quondel {
namespace {

// Pins the wording of the program's errors and the numbers behind them. Conversion and
// floating-point errors have fixed texts, while file errors take theirs from a code, which may be
// the program's own or come from the system's errno through FileError::FromErrno. ErrorBoxText
// then gives a message the form in which the error box shows it.
TEST(Errors, Messages) {
  EXPECT_STREQ(ConvertError("1.5").what(), "'1.5' is not a valid floating point value");
  EXPECT_STREQ(ConvertError("").what(), "'' is not a valid floating point value");
  EXPECT_STREQ(FloatError(FloatFault::InvalidOperation).what(), "Invalid floating point operation");
  EXPECT_STREQ(FloatError(FloatFault::DivisionByZero).what(), "Floating point division by zero");
  EXPECT_STREQ(FloatError(FloatFault::Overflow).what(), "Floating point overflow");
}

TEST(Errors, FileMessagesByCode) {
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {32, "I/O error 32"},
      {0, "I/O error 0"},
  };
  // Codes without a text of their own, 32 and 0 here, fall back to "I/O error" and the number.
  for (const auto& [code, message] : cases) EXPECT_EQ(FileErrorMessage(code), message) << code;
  EXPECT_EQ(FileError(5).code(), 5);
}

TEST(Errors, SystemErrorsGiveTheProgramsMessageOnlyWhereTheyMeanIt) {
  // The system's numbers of EIO, ESRCH, ENETDOWN and ENETUNREACH are the program's own
  // codes 5, 3, 100 and 101: they must still read as the system's errors.
  const std::pair<int, const char*> cases[] = {
      {ENOENT, "File not found"},
      {ENOTDIR, "Invalid filename"},
      {ENAMETOOLONG, "Invalid filename"},
      {ELOOP, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {EACCES, "File access denied"},
      {EPERM, "File access denied"},
      {EROFS, "File access denied"},
      {EISDIR, "File access denied"},
      {ETXTBSY, "File access denied"},
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EFBIG, "Disk full"},
      {EIO, "I/O error 5"},
      {ESRCH, "I/O error 3"},
      {ENETDOWN, "I/O error 100"},
      {ENETUNREACH, "I/O error 101"},
      {EXDEV, "I/O error 18"},
      {EBADF, "I/O error 9"},
  };
  for (const auto& [err, message] : cases) {
    EXPECT_STREQ(FileError::FromErrno(err).what(), message) << err;
    // Where the program has no code for the system's error, code() is the bare errno. EIO thus
    // gives 5, the same number as "File access denied", so the code alone does not tell which is
    // meant.
    EXPECT_EQ(FileError::FromErrno(err).code(), FileCodeFromErrno(err).value_or(err)) << err;
    // This number is what separates the two kinds: the errno for a system error, 0 for one made
    // from the program's own code.
    EXPECT_EQ(FileError::FromErrno(err).system_errno(), err) << err;
  }
  EXPECT_EQ(FileError(file_code::kReadBeyondEnd).system_errno(), 0);
}

TEST(Errors, BoxTextAddsAFullStopAfterLettersAndDigits) {
  // The cases follow the character order and not the kind of character: '/' comes just after '.',
  // so it gets a full stop although it is neither letter nor digit.
  const std::pair<const char*, const char*> cases[] = {
      {"File not found", "File not found."},
      {"I/O error 32", "I/O error 32."},
      {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
      {"Ends with a stop.", "Ends with a stop."},
      {"Ends in a bang!", "Ends in a bang!"},    // '!' comes before '.'
      {"Ends in a dash -", "Ends in a dash -"},  // so does '-'
      {"Ends in a slash /", "Ends in a slash /."},
      {"", ""},
  };
  // An empty message has no last character to judge and stays empty.
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

}  // namespace
}  // namespace quondel
