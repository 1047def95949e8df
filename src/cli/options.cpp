// ParseCommandLine: Qt's parser for the syntax, then every value checked.
#include "cli/options.h"

#include <QCommandLineParser>
#include <algorithm>
#include <limits>
#include <thread>

#include "cli/family_options.h"
#include "cli/setting_message.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "common/version.h"
#include "motion/cores.h"
#include "motion/threads_variable.h"

namespace quondel::cli {

namespace {

constexpr const char* kDescription =
    "Runs Quondel's scenarios without a window, each for --steps time steps, and writes\n"
    "what they reach: the picture of the field, a trace of the moving taons, the state.\n"
    "Every value is computed as in the window, bit for bit.\n"
    "\n"
    "SCENARIO is a scenario file (.elec), loaded as File > Open loads it, or the name\n"
    "of a preset: start-up (the scenario the window opens with) or System1 to System9\n"
    "(loaded as Refresh loads it). A file named like a preset is given as ./NAME.\n"
    "Several SCENARIOs run side by side; the output names then take {name}: the file's\n"
    "name without \".elec\", or the preset's name. Numbers use \".\" in any locale.\n"
    "\n"
    "A family (--vary) runs every SCENARIO with every combination of values; each run is\n"
    "named after its scenario and values (System7 A3=0.25), its outputs take {name} (its\n"
    "file-name form, System7_A3=0.25) or {index}, and --summary gathers one row per run.";

constexpr const char* kExitStatuses =
    "\n"
    "Exit status:\n"
    "  0    every run made its steps, or met a stop condition, and wrote its outputs\n"
    "  2    bad input: nothing ran (an option, a number, a scenario, an output)\n"
    "  3    a run ended on a fault; its outputs hold the state after its last\n"
    "       complete step, and the other runs went on\n"
    "  4    an output could not be written at the end of a run\n"
    "  130  interrupted (Ctrl+C); 143 terminated, 129 hung up: the runs that were\n"
    "       going write nothing and keep the old files, those that had ended have\n"
    "       written theirs, the others never start\n"
    "  141  broken pipe: the reader of an output went away; every run stops so\n"
    "The highest that applies is given.\n";

// The parser sees each byte of an argument as one character (Latin-1), so that every
// value, a file name above all, goes back to the system byte for byte, UTF-8 or not.
QStringList Characters(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& a : arguments)
    list << QString::fromLatin1(a.data(), static_cast<qsizetype>(a.size()));
  return list;
}
std::string Bytes(const QString& s) { return s.toLatin1().toStdString(); }

std::string ValueOf(const QCommandLineParser& parser, const QCommandLineOption& option) {
  return Bytes(parser.value(option));
}

std::int64_t WholeNumber(const std::string& option, const std::string& text, std::int64_t low,
                         std::int64_t high) {
  if (const auto value = WholeNumberFromText(text, low, high)) return *value;
  throw BadInput("--" + option + ": '" + text + "' is not a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
}

// A setting of the core's table, when its option is given, worded as the option.
void ReadOption(RunSettings& settings, Setting setting, const QCommandLineParser& parser,
                const QCommandLineOption& option) {
  if (!parser.isSet(option)) return;
  try {
    ReadSetting(settings, setting, ValueOf(parser, option));
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
}

void StepThreadsOption(RunSettings& settings, const QCommandLineParser& parser,
                       const QCommandLineOption& threads) {
  if (parser.isSet(threads)) return ReadOption(settings, Setting::Threads, parser, threads);
  const ThreadsVariable variable = ReadThreadsVariable();
  if (variable.problem) throw BadInput(*variable.problem);
  settings.threads = variable.threads;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(kDescription);
  // Not Qt's help option: its --help-all would list Qt's options, and quondel-run has none.
  const QCommandLineOption help({"h", "help"}, "Displays this help.");
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption steps("steps", "Make N time steps (required).", "N");
  const QCommandLineOption structure(
      "structure",
      "Move the taons of NAME: TableOfData, System1 to System9 (default: the preset's own, "
      "TableOfData for start-up and files).",
      "NAME");
  const QCommandLineOption law("law", "The law under TableOfData: E, PE, PES or PESE (default PES).", "FORM");
  const QCommandLineOption brake("brake", "Hand-brake 1 to 5: 0, 0.01, 0.1, 1 or 10 % (default 1).", "K");
  const QCommandLineOption scale("scale", "Scale Sc1 to Sc7 of the picture (default 3).", "K");
  const QCommandLineOption time_step("time-step", "The time step (default: the scenario's own).", "VALUE");
  const QCommandLineOption picture(
      "picture",
      "Write the field after the run as a PNG, 493 x 526 pixels. {step} in the name is the step it shows: "
      "the last, or that at which the run stopped; no other output takes {step}.",
      "FILE.png");
  const QCommandLineOption trace(
      "trace",
      "Write step, taon, x, y, speed x, speed y of each moving taon at the start (step 0), every K-th "
      "step and the last, as CSV; each value reads back to the same 80-bit value. - is the standard output.",
      "FILE.csv");
  const QCommandLineOption every("every", "A trace row every K steps (default 1).", "K");
  const QCommandLineOption save(
      "save",
      "Write the state after the run as a scenario file; a run from it goes on bit for bit when given the "
      "same --structure, --law and --brake (the file does not hold them).",
      "FILE.elec");
  const QCommandLineOption jobs(
      "jobs",
      "Run up to N scenarios side by side (default: the cores, here " + QString::number(FreeCores()) + ").",
      "N");
  const QCommandLineOption threads(
      "threads",
      "The threads each time step uses, 1 to 64; 1 makes every step on one thread. The results are the "
      "same bit for bit (default: QUONDEL_THREADS, else chosen from the work of a step and the cores "
      "that the runs side by side leave).",
      "N");
  const QCommandLineOption quiet("quiet", "No progress and no summary lines on stderr: only errors.");
  for (const QCommandLineOption* o : {&steps, &structure, &law, &brake, &scale, &time_step, &picture, &trace,
                                      &every, &save, &jobs, &threads, &quiet})
    parser.addOption(*o);
  const FamilyOptions family(parser);
  parser.addPositionalArgument("SCENARIO", "A scenario file, start-up, or System1 to System9.",
                               "SCENARIO...");

  const bool parsed = parser.parse(Characters(arguments));
  ParsedCommandLine result;
  if (parser.isSet(help)) {
    result.request = Request::Help;
    result.text = parser.helpText().toStdString() + kExitStatuses;
    return result;
  }
  if (!parsed) throw BadInput(Bytes(parser.errorText()));
  if (parser.isSet(version)) {
    result.request = Request::Version;
    result.text = std::string("quondel-run ") + quondel::kVersion + "\n";
    return result;
  }

  CommandLine& c = result.command;
  RunSettings& s = c.settings;
  if (!parser.isSet(steps)) throw BadInput("--steps N is required");
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  for (const auto& [setting, option] : {std::pair{Setting::Steps, &steps},
                                        {Setting::Structure, &structure},
                                        {Setting::Law, &law},
                                        {Setting::Brake, &brake},
                                        {Setting::Scale, &scale},
                                        {Setting::TimeStep, &time_step}})
    ReadOption(s, setting, parser, *option);
  if (parser.isSet(every)) {
    if (!parser.isSet(trace)) throw BadInput("--every needs --trace");
    s.every = WholeNumber("every", ValueOf(parser, every), 1, kMost);
  }
  c.outputs = {ValueOf(parser, picture), ValueOf(parser, trace), ValueOf(parser, save)};
  for (const auto& [option, name] :
       {std::pair{"picture", c.outputs.picture}, {"trace", c.outputs.trace}, {"save", c.outputs.save}})
    if (parser.isSet(option) && name.empty()) throw BadInput(std::string("--") + option + ": no file name");
  c.jobs = parser.isSet(jobs) ? static_cast<int>(WholeNumber("jobs", ValueOf(parser, jobs), 1, 4096))
                              : FreeCores();
  StepThreadsOption(s, parser, threads);
  c.quiet = parser.isSet(quiet);
  for (const QString& scenario : parser.positionalArguments()) c.scenarios.push_back(Bytes(scenario));
  family.Read(parser, c);
  return result;
}

}  // namespace quondel::cli
