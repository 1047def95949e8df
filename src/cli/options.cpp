// ParseCommandLine: Qt's parser for the syntax, then every value checked.
#include "cli/options.h"

#include <QCommandLineParser>
#include <algorithm>
#include <limits>
#include <thread>

#include "cli/family_options.h"
#include "cli/map_options.h"
#include "cli/merge_words.h"
#include "cli/option_readers.h"
#include "cli/option_table.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "common/version.h"
#include "families/control_names.h"
#include "motion/cores.h"
#include "motion/step_threads.h"
#include "motion/threads_variable.h"

namespace quondel::cli {

namespace {

Structure StructureOption(const std::string& name) {
  if (const auto structure = StructureNamed(name)) return *structure;
  throw BadInput("--structure: '" + name + "' is not TableOfData or System1 to System9");
}

LawForm LawOption(const std::string& name) {
  if (const auto law = LawNamed(name)) return *law;
  throw BadInput("--law: '" + name + "' is not E, PE, PES or PESE");
}

Extended TimeStep(const std::string& text) {
  try {
    if (HasBlankEnd(text)) throw ConvertError(text);
    return TextToValue(text, ".");
  } catch (const ConvertError& e) {
    throw BadInput(std::string("--time-step: ") +
                   (e.beyond_range() ? "'" + text + "' " + NumberProblem(e) : std::string(e.what())));
  }
}

int StepThreadsOption(const OptionValues& options) {
  if (options.IsSet("threads"))
    return static_cast<int>(WholeNumber("threads", options.Value("threads"), 1, StepThreads::kMaxThreads));
  const ThreadsVariable variable = ReadThreadsVariable();
  if (variable.problem) throw BadInput(*variable.problem);
  return variable.threads;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  QCommandLineParser parser;
  DeclareOptions(parser);
  const bool parsed = parser.parse(ArgumentCharacters(SpreadShares(arguments)));
  const OptionValues options(parser);
  ParsedCommandLine result;
  if (options.IsSet("help")) {
    result.request = Request::Help;
    result.text = HelpText(parser);
    return result;
  }
  if (!parsed) throw BadInput(ArgumentBytes(parser.errorText()));
  if (options.IsSet("version")) {
    result.request = Request::Version;
    result.text = std::string("quondel-run ") + quondel::kVersion + "\n";
    return result;
  }

  CommandLine& c = result.command;
  if (DrawsMapFromSummary(options)) {
    result.request = Request::Map;
    ReadMapDrawing(options, c);
    return result;
  }
  RunSettings& s = c.settings;
  if (!options.IsSet("steps")) throw BadInput("--steps N is required");
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  s.steps = WholeNumber("steps", options.Value("steps"), 0, kMost);
  if (options.IsSet("structure")) s.structure = StructureOption(options.Value("structure"));
  if (options.IsSet("law")) s.law = LawOption(options.Value("law"));
  if (options.IsSet("brake"))
    s.brake = static_cast<Brake>(WholeNumber("brake", options.Value("brake"), 1, 5) - 1);
  if (options.IsSet("scale"))
    s.scale = static_cast<Scale>(WholeNumber("scale", options.Value("scale"), 1, 7) - 1);
  if (options.IsSet("time-step")) s.time_step = TimeStep(options.Value("time-step"));
  if (options.IsSet("every")) {
    if (!options.IsSet("trace")) throw BadInput("--every needs --trace");
    s.every = WholeNumber("every", options.Value("every"), 1, kMost);
  }
  c.outputs = {options.FileName("picture"), options.FileName("trace"), options.FileName("save")};
  c.jobs = options.IsSet("jobs") ? static_cast<int>(WholeNumber("jobs", options.Value("jobs"), 1, 4096))
                                 : FreeCores();
  s.threads = StepThreadsOption(options);
  c.quiet = options.IsSet("quiet");
  c.scenarios = options.Positional();
  ReadFamilyOptions(options, c);
  ReadMapOptions(options, c);
  return result;
}

}  // namespace quondel::cli
