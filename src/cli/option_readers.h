// The values of quondel-run's command line as the system gave them, and the rules that
// every value of it keeps: whole numbers in one form, no blanks around a number.
#pragma once

#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/option_table.h"

class QCommandLineParser;

namespace quondel::cli {

// The parser sees each byte of an argument as one character (Latin-1), so that every
// value, a file name above all, goes back to the system byte for byte, UTF-8 or not.
QStringList ArgumentCharacters(const std::vector<std::string>& arguments);
std::string ArgumentBytes(const QString& characters);

// The values of a parser that has parsed, in bytes.
class OptionValues {
 public:
  explicit OptionValues(const QCommandLineParser& parser) : parser_(parser) {}

  bool IsSet(OptionName option) const;
  std::string Value(OptionName option) const;  // the last given, "" when not given
  std::vector<std::string> Values(OptionName option) const;
  // The value of an output's option; given empty, it is bad input ("--picture: no file name").
  std::string FileName(OptionName option) const;
  std::vector<std::string> Positional() const;
  // The long names of the options given, as the parser has them.
  std::vector<std::string> Given() const;

 private:
  const QCommandLineParser& parser_;
};

// text as a whole number from low to high; else BadInput, as
// "--jobs: 'x' is not a whole number from 1 to 4096".
std::int64_t WholeNumber(OptionName option, const std::string& text, std::int64_t low, std::int64_t high);

// No number of the command line has blanks around it, though the window's boxes take them.
bool HasBlankEnd(std::string_view text);

}  // namespace quondel::cli
