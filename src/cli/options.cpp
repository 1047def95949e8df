// ParseCommandLine: Qt's parser for the syntax, then every value checked.
#include "cli/options.h"

#include <QCommandLineParser>
#include <algorithm>
#include <limits>
#include <thread>

#include "cli/archive_options.h"
#include "cli/chaos_options.h"
#include "cli/edge_options.h"
#include "cli/family_options.h"
#include "cli/map_options.h"
#include "cli/merge_words.h"
#include "cli/option_readers.h"
#include "cli/option_table.h"
#include "cli/setting_message.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "common/version.h"
#include "motion/cores.h"
#include "motion/step_threads.h"
#include "motion/threads_variable.h"

namespace quondel::cli {

namespace {

// A setting of the core's table, when its option is given, worded as the option.
void ReadOption(RunSettings& settings, Setting setting, const OptionValues& options, OptionName option) {
  // An option not given leaves the setting as it was, so the default in RunSettings stands.
  if (!options.IsSet(option)) return;
  try {
    ReadSetting(settings, setting, options.Value(option));
  } catch (const SettingError& e) {
    // Turned into BadInput because that is the one error ParseCommandLine promises its callers.
    throw BadInput(OptionMessage(e));
  }
}

// --threads goes before the environment. The variable is read only without the option, so a bad
// value in it can't fail a command that gives --threads.
void StepThreadsOption(RunSettings& settings, const OptionValues& options) {
  if (options.IsSet("threads")) return ReadOption(settings, Setting::Threads, options, "threads");
  const ThreadsVariable variable = ReadThreadsVariable();
  if (variable.problem) throw BadInput(*variable.problem);
  settings.threads = variable.threads;
}

// What --show takes: the SCENARIOs, --scenarios, --set and --quiet; any other option
// would have nothing to act on.
void ReadShow(const OptionValues& options, CommandLine& c) {
  // Refuses before reading any value: "--show --law PE" fails naming --law, instead of silently
  // ignoring it.
  for (const std::string& option : options.Given())
    if (option != "show" && option != "set" && option != "scenarios" && option != "quiet")
      throw BadInput("--show prints the scenarios' tables of data and runs nothing: --" + option +
                     " has no place beside it");
  c.quiet = options.IsSet("quiet");
  c.scenarios = options.Positional();
  try {
    for (const std::string& text : options.Values("set")) c.values.push_back(ParseSetting(text));
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
  // The list's scenarios follow those of the command line.
  if (options.IsSet("scenarios"))
    for (std::string& s : ScenarioList(options.Value("scenarios"))) c.scenarios.push_back(std::move(s));
  // Checked only once both sources are joined, so a list alone is enough.
  if (c.scenarios.empty())
    throw BadInput("no SCENARIO given: a scenario file, start-up, or System1 to System9");
}

}  // namespace

// The order of the branches is the order of precedence. Help, version, map drawing, --show,
// --merge alone and --archive-list each return before --steps is demanded; only what remains is
// read as a full run.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  QCommandLineParser parser;
  DeclareOptions(parser);
  // parse() reports a syntax error through its result, where Qt's process() would print it and
  // exit. The result is kept until --help has been looked for, so --help works beside a mistyped
  // option.
  const bool parsed = parser.parse(ArgumentCharacters(SpreadShares(arguments)));
  const OptionValues options(parser);
  ParsedCommandLine result;
  if (options.IsSet("help")) {
    result.request = Request::Help;
    result.text = HelpText(parser);
    return result;
  }
  // Qt's message may quote an argument, held as one character per byte, so it goes back to bytes
  // the same way.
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
  if (options.IsSet("show")) {
    result.request = Request::Show;
    ReadShow(options, c);
    return result;
  }
  // With a SCENARIO or --scenarios, --merge falls through to the full reading below and needs
  // --steps too. Alone, it leaves the request at its default, Run.
  if (options.IsSet("merge") && options.Positional().empty() && !options.IsSet("scenarios")) {
    ReadMergeAlone(options, c);
    return result;
  }
  if (options.IsSet("archive-list")) {
    result.request = Request::ArchiveList;
    c.archive_list = options.FileName("archive-list");
    return result;
  }
  RunSettings& s = c.settings;
  if (!options.IsSet("steps")) throw BadInput("--steps N is required");
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  // The order decides which error is told when several values are bad: --steps first, --time-step
  // last.
  for (const auto& [setting, option] : {std::pair{Setting::Steps, OptionName("steps")},
                                        {Setting::Structure, OptionName("structure")},
                                        {Setting::Law, OptionName("law")},
                                        {Setting::Brake, OptionName("brake")},
                                        {Setting::Scale, OptionName("scale")},
                                        {Setting::TimeStep, OptionName("time-step")}})
    ReadOption(s, setting, options, option);
  if (options.IsSet("every")) {
    // Refused rather than ignored, since --every would have no trace to act on.
    if (!options.IsSet("trace")) throw BadInput("--every needs --trace");
    s.every = WholeNumber("every", options.Value("every"), 1, kMost);
  }
  c.outputs = {options.FileName("picture"), options.FileName("trace"), options.FileName("save")};
  ReadArchiveOptions(options, c);
  // The upper limit of 4096 makes the narrowing to int lossless.
  c.jobs = options.IsSet("jobs") ? static_cast<int>(WholeNumber("jobs", options.Value("jobs"), 1, 4096))
                                 : FreeCores();
  StepThreadsOption(s, options);
  c.quiet = options.IsSet("quiet");
  c.scenarios = options.Positional();
  ReadFamilyOptions(options, c);
  ReadChaosOptions(options, c);
  ReadEdgeOptions(options, c);
  ReadMapOptions(options, c);
  return result;
}

}  // namespace quondel::cli
