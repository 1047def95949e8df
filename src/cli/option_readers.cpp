// OptionValues and the readers that every option's value goes through.
#include "cli/option_readers.h"

#include <QCommandLineParser>
#include <cctype>

#include "common/errors.h"
#include "common/number_text.h"

namespace quondel::cli {

namespace {

// Carries option values between the program's byte strings and Qt's parser without changing a
// byte. ArgumentCharacters makes each byte one Latin-1 character for the parser, and ArgumentBytes
// turns what comes back into bytes again. OptionValues does this for every answer of the parser,
// so the two conversions must stay a matching pair.
QString Name(OptionName option) {
  return QString::fromLatin1(option.view().data(), static_cast<qsizetype>(option.view().size()));
}

}  // namespace

// Latin-1 has a character for each of the 256 byte values, so a name that is not UTF-8 survives:
// byte ff becomes U+00FF and comes back as ff.
QStringList ArgumentCharacters(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& a : arguments)
    list << QString::fromLatin1(a.data(), static_cast<qsizetype>(a.size()));
  return list;
}

// Exact for text made by ArgumentCharacters; a character above U+00FF has no Latin-1 byte and
// would be lost.
std::string ArgumentBytes(const QString& characters) { return characters.toLatin1().toStdString(); }

bool OptionValues::IsSet(OptionName option) const { return parser_.isSet(Name(option)); }

std::string OptionValues::Value(OptionName option) const {
  return ArgumentBytes(parser_.value(Name(option)));
}

std::vector<std::string> OptionValues::Values(OptionName option) const {
  std::vector<std::string> values;
  for (const QString& value : parser_.values(Name(option))) values.push_back(ArgumentBytes(value));
  return values;
}

std::string OptionValues::FileName(OptionName option) const {
  std::string name = Value(option);
  // An empty name is a fault only when the option was given, as in "--save="; an option left out
  // passes without an error.
  if (name.empty() && IsSet(option)) throw BadInput("--" + option.text() + ": no file name");
  return name;
}

std::vector<std::string> OptionValues::Positional() const {
  std::vector<std::string> arguments;
  for (const QString& argument : parser_.positionalArguments()) arguments.push_back(ArgumentBytes(argument));
  return arguments;
}

std::vector<std::string> OptionValues::Given() const {
  std::vector<std::string> names;
  for (const QString& name : parser_.optionNames()) names.push_back(ArgumentBytes(name));
  return names;
}

// Both low and high are allowed values, and the error message names them. Callers get a number in
// range or a BadInput, never a substitute.
std::int64_t WholeNumber(OptionName option, const std::string& text, std::int64_t low, std::int64_t high) {
  if (const auto value = WholeNumberFromText(text, low, high)) return *value;
  throw BadInput("--" + option.text() + ": '" + text + "' is not a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
}

bool HasBlankEnd(std::string_view text) {
  // The test for empty text comes first because front and back need a character. The casts matter
  // too: isspace is undefined for a negative char. " 5" and "5 " give true, "a b" false.
  return !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                           std::isspace(static_cast<unsigned char>(text.back())));
}

}  // namespace quondel::cli
