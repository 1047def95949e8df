// DeclareOptions: the rows of the table onto Qt's parser, which reads the syntax and
// lays out --help.
#include "cli/option_table.h"

#include <QCommandLineParser>

#include "motion/cores.h"

namespace quondel::cli {

// --help is a row of the table, not Qt's help option: its --help-all would list Qt's
// options, and quondel-run has none.
void DeclareOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(kHelpDescription);
  for (const OptionRow& row : kOptionRows) {
    QStringList names;
    if (*row.short_name != '\0') names << QString::fromUtf8(row.short_name);
    names << QString::fromUtf8(row.name);
    const QString help = QString::fromUtf8(row.help).replace("{cores}", QString::number(FreeCores()));
    parser.addOption(QCommandLineOption(names, help, QString::fromUtf8(row.value)));
  }
  parser.addPositionalArgument("SCENARIO", kHelpScenario, "SCENARIO...");
}

std::string HelpText(const QCommandLineParser& parser) {
  return parser.helpText().toStdString() + kHelpExitStatuses;
}

}  // namespace quondel::cli
