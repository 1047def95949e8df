// ShowScenarios: the tables of data printed one after another.
#include "cli/show.h"

#include <cstdio>

#include "cli/exit_status.h"
#include "cli/message_line.h"
#include "cli/setting_message.h"
#include "runs/control_names.h"
#include "runs/scenario_table.h"

namespace quondel::cli {

// Prints the table of each scenario on the command line, after checking the whole input. The first
// part loads the scenarios and builds a Family from their names and the given values just for its
// checks; a problem there ends the command before any table is printed. The second part makes and
// writes the tables in the order given.
int ShowScenarios(const CommandLine& command) {
  std::vector<Scenario> scenarios;
  try {
    for (const std::string& argument : command.scenarios) {
      try {
        scenarios.push_back(ScenarioFromArgument(argument));
      } catch (const FileError& e) {
        // Names the argument and joins the outer handler for BadInput.
        throw BadInput(argument + ": " + ScenarioFileMessage(e));
      }
    }
    std::vector<std::string> names;
    for (const Scenario& s : scenarios) names.push_back(s.name);
    // A field given twice is refused as a family refuses it.
    const Family family(names, command.values, {});
  } catch (const BadInput& e) {
    PrintLine(stderr, std::string("quondel-run: ") + e.what());
    return exit_status::kBadInput;
  } catch (const SettingError& e) {
    PrintLine(stderr, "quondel-run: " + OptionMessage(e));
    return exit_status::kBadInput;
  } catch (const FamilyError& e) {
    PrintLine(stderr, std::string("quondel-run: ") + e.what());
    return exit_status::kBadInput;
  }
  int status = exit_status::kOk;
  for (std::size_t i = 0; i < scenarios.size(); ++i) {
    const Scenario& s = scenarios[i];
    std::string text;
    try {
      text = ScenarioTableText(s.label + " (structure " + StructureName(s.OwnStructure()) + ")",
                               ScenarioTableLines(s, command.values));
    } catch (const QuondelError& e) {
      PrintLine(stderr, "quondel-run: " + s.label + ": " + e.what());
      // The fault is remembered for the exit status, and the remaining scenarios are still shown.
      status = exit_status::kRunFaulted;
      continue;
    }
    if (i > 0) text.insert(0, "\n");
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return exit_status::kOutputFailed;
  }
  // Buffered output may fail only here; that failure outranks a faulted table.
  return std::fflush(stdout) == 0 ? status : exit_status::kOutputFailed;
}

}  // namespace quondel::cli
