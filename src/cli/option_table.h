// The options of quondel-run in one table, in the order --help lists them: each row
// its name, its value's name and its help text. A new option gets its row here; the
// parser, --help and the reading of the values all go by the table.
#pragma once

#include <string>
#include <string_view>

// Holds the command line's options as constant data and lets the compiler check every option name
// that code spells out through OptionName. DeclareOptions walks kOptionRows to fill Qt's parser,
// and HelpText prints what that filled parser lays out, followed by the exit statuses, so
// DeclareOptions has to come first. IsOptionOfTable searches the same rows for OptionName's
// constructor, which runs during compilation. A lookup such as IsSet("quiet") therefore can't ask
// for an option that the parser was never told about. The table and the texts are constants, so
// nothing here changes at run time.
class QCommandLineParser;

namespace quondel::cli {

// A row is four plain pointers, filled by position from string literals, so it owns nothing and
// can be read during compilation. All four have the same type: two texts swapped in a row still
// compile. An absent text is "", not null, because DeclareOptions reads the first character of
// short_name and IsOptionOfTable compares name without a null check.
struct OptionRow {
  // Stored without the dashes, since both Qt and IsOptionOfTable expect the bare name: "steps" for
  // --steps.
  const char* name;        // the long name, given as --name
  // DeclareOptions puts the letter before the long name, so "h" gives the names h and help. For ""
  // it adds the long name alone, because Qt doesn't accept an empty option name.
  const char* short_name;  // a letter given as -x, or ""
  // This also decides the parsing, not only the help. Qt treats an option with an empty value name
  // as a flag and makes any other take a value. With "" in the row of steps, the 5 of "--steps 5"
  // would become a SCENARIO.
  const char* value;       // the name of its value in --help, or "" for an option without one
  // DeclareOptions puts the number of FreeCores() in place of "{cores}" when it fills the parser:
  // with 8 free cores the text of --jobs ends in "here 8)". Other braces, such as {step}, pass
  // through unchanged. ParseCommandLine takes its default for --jobs from the same function, so
  // the help and the behaviour agree.
  const char* help;        // "{cores}" stands for the cores that are free here
};

// It has to be constexpr, because OptionName's constructor reads it during compilation, and inline
// gives all including files one table. Each long name and letter may appear once: Qt refuses an
// option whose name is taken, while IsOptionOfTable stops at the first match and wouldn't notice.
// A row makes an option parse and show in --help, but its value acts only where code reads it
// through OptionValues. Ranges and defaults told in the help are mere words here, so they must be
// changed together with the code that applies them.
inline constexpr OptionRow kOptionRows[] = {
    {"help", "h", "", "Displays this help."},
    {"version", "v", "", "Displays version information."},
    {"steps", "", "N", "Make N time steps (required)."},
    {"structure", "", "NAME",
     "Move the taons of NAME: TableOfData, System1 to System9 (default: the preset's own, TableOfData for "
     "start-up and files)."},
    {"law", "", "FORM", "The law under TableOfData: E, PE, PES or PESE (default PES)."},
    {"brake", "", "K", "Hand-brake 1 to 5: 0, 0.01, 0.1, 1 or 10 % (default 1)."},
    {"scale", "", "K", "Scale Sc1 to Sc7 of the picture (default 3)."},
    {"time-step", "", "VALUE", "The time step (default: the scenario's own)."},
    {"picture", "", "FILE.png",
     "Write the field after the run as a PNG, 493 x 526 pixels. {step} in the name is the step it shows: the "
     "last, or that at which the run stopped; no other output takes {step}."},
    {"trace", "", "FILE.csv",
     "Write step, taon, x, y, speed x, speed y of each moving taon at the start (step 0), every K-th step "
     "and the last, as CSV; each value reads back to the same 80-bit value. - is the standard output."},
    {"every", "", "K", "A trace row every K steps (default 1)."},
    {"save", "", "FILE.elec",
     "Write the state after the run as a scenario file; a run from it goes on bit for bit when given the "
     "same --structure, --law and --brake (the file does not hold them)."},
    {"jobs", "", "N", "Run up to N scenarios side by side (default: the cores, here {cores})."},
    {"threads", "", "N",
     "The threads each time step uses, 1 to 64; 1 makes every step on one thread. The results are the same "
     "bit for bit (default: QUONDEL_THREADS, else chosen from the work of a step and the cores that the runs "
     "side by side leave)."},
    {"quiet", "", "", "No progress and no summary lines on stderr: only errors."},
    {"set", "", "NAME=VALUE",
     "Give the field NAME of each scenario VALUE after it is loaded, as if its file held it. NAME is a box "
     "of the table of data without \"Edit\" (A1..A7, B1.., C1.., D1.., X1.., Y1.., SpeedX1.., SpeedY1..) "
     "or Different, the time step. Repeatable. An A acts to 15 significant digits, as its box shows it; "
     "the other fields to the full 80 bits. Names, --dry-run and the summary show the value that acts."},
    {"vary", "", "NAME=FROM:TO:COUNT|NAME=V1,V2,...",
     "Run a family: the field NAME takes COUNT evenly spaced values from FROM to TO, or each value of a "
     "list, FROM and TO themselves at the ends. Several make the grid of all combinations; each SCENARIO "
     "gets the whole family."},
    {"dry-run", "", "", "Print the name and values of each run of the family, one a line, and run nothing."},
    {"stop-outside", "", "R|field",
     "Stop a run after the first step at which a moving taon lies farther than R from the centre of the "
     "field; field: the edge of the picture at --scale, 260 pixels from its centre (29.99988 at Sc3, which "
     "the scale's caption rounds to 30)."},
    {"stop-closer", "", "D", "Stop a run after the first step at which two moving taons are closer than D."},
    {"stop-apart", "", "R|Nx",
     "Stop a run after the first step at which a moving taon lies farther than R from the centroid of the "
     "moving taons: the structure broke up. Nx (1.5x): farther than N times the largest such distance at the "
     "start (step 0)."},
    {"summary", "", "FILE.csv|FILE.json|-",
     "Write one row per run, in the family's order: its name, values, settings, how it ended and its "
     "measures, as CSV, or as JSON for a name ending in .json; - writes the CSV to stdout. One command at a "
     "time writes a summary: a second fails at once."},
    {"sheet", "", "FILE.png",
     "Write the pictures of all runs, a third of their size, in a grid with each run's name and end; for "
     "one SCENARIO over two --vary fields, on the grid of its map, the values along its edges. The pictures "
     "of a --summary's runs are kept beside it, for --resume."},
    {"checkpoint", "", "K", "Replace the --save output by the state every K steps."},
    {"picture-every", "", "K", "Write the --picture, whose name holds {step}, every K steps."},
    {"scenarios", "", "FILE", "Read more SCENARIOs from FILE, one a line (- for stdin)."},
    {"part", "", "K/N",
     "Run only the K-th of N shares of the family: runs K, K+N, K+2N, ... (N up to 1000000; a share beyond "
     "the family runs nothing)."},
    {"resume", "", "",
     "Run only the runs that the existing --summary lacks, and complete it: only a summary of the very same "
     "settings and version."},
    {"map", "", "FILE.png|FILE.svg",
     "Draw the family's stability map after its runs, as PNG or SVG: with two --vary fields a grid of cells, "
     "the first field down and the second across; with one, the measure against the value. The cells are "
     "coloured by --map-of, and a run that stopped or faulted is marked by a stroke that does not rest on "
     "colour alone."},
    {"map-of", "", "MEASURE",
     "What the map's cells show: end (how each run ended, the default), steps (steps made), spread, closest, "
     "farthest (the summary's measures), or chaos (the summary's chaos_exponent)."},
    {"map-from", "", "SUMMARY.csv|SUMMARY.json",
     "Draw the map of a summary that quondel-run wrote (after --resume, or of shares put together) into the "
     "FILE given after the options, running nothing; its fields are those whose values differ from row to "
     "row."},
    {"merge", "", "SHARE...",
     "Run nothing: put the summaries of the shares (--part) of a family together into --summary, the whole "
     "family's in its order, as if it had run in one piece. Every run must be in one share, each of one "
     "family, settings and version; else nothing is written. Without a SCENARIO the shares tell the family "
     "(quondel-run --merge part-*.csv --summary all.csv); with the family's command line every row is also "
     "checked against it. The shares are the words after --merge up to the next option."},
    {"chaos", "", "",
     "Run the chaos indicator beside each run: a twin started d0 away in the phase space of the moving "
     "taons, brought back to d0 every K steps; the summary gains the finite-time largest Lyapunov exponent "
     "per time unit (chaos_exponent), its renormalisations and how the twin ended. The run keeps every bit."},
    {"chaos-d0", "", "D0",
     "The twin's distance d0 (default: 1e-9 times the structure's size at the start, the largest distance of "
     "a moving taon from their centroid). Needs --chaos."},
    {"chaos-every", "", "K", "Bring the twin back to d0 every K steps (default 10). Needs --chaos."},
    {"stop-chaos", "", "L",
     "Stop a run after the step at which its chaos exponent, after at least 1000 renormalisations, is above "
     "L. Needs --chaos."},
    {"stop-pair", "", "I,J=D|I,J=Dx",
     "Stop a run after the first step at which the moving taons I and J are farther apart than D, or than D "
     "times their distance at the start (step 0). Repeatable: each pair its own condition."},
    {"show", "", "",
     "Print each SCENARIO's table of data (A to D, positions and speeds of each taon, the time step) as "
     "loaded "
     "with the --set values: each value's exact text and what the window's box shows. Runs nothing."},
    {"archive", "", "FILE.qarc",
     "Append the state to the archive FILE every --archive-every steps and at the end, each snapshot one "
     "that a run goes on from bit for bit as FILE.qarc@STEP. An existing archive goes on after its last "
     "whole snapshot, only under the same structure, law, brake, scale and time step."},
    {"archive-every", "", "K", "A snapshot in the --archive every K steps (default: at the end only)."},
    {"archive-list", "", "FILE.qarc",
     "Print the snapshots of the archive FILE, one a line (its index and step), after its settings, running "
     "nothing."},
    {"find-edge", "", "NAME=FROM:TO",
     "Find the edge between a run that held and one that did not: run the field NAME at FROM and at TO, "
     "which must end differently under the stop conditions (completed, stopped by which condition, or "
     "faulted), then narrow the interval between them, --jobs values at a time, until its two values are "
     "neighbours in 80-bit arithmetic or closer than --edge-tolerance. Prints the last value that held and "
     "the first that broke, with their runs' ends; --summary gets every probe, in the order run."},
    {"edge-tolerance", "", "T",
     "Stop --find-edge once its two values are closer than T, a positive finite number (default: once they "
     "are neighbours)."},
};

// What --help says before the options, of the SCENARIOs after them, and last.
inline constexpr const char* kHelpDescription =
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
    "file-name form, System7_A3=0.25) or {index}, and --summary gathers one row per run.\n"
    "\n"
    "quondel-run --map-from SUMMARY [--map-of MEASURE] FILE.png|FILE.svg draws the\n"
    "stability map of a summary, running nothing.\n"
    "\n"
    "FILE.qarc@STEP is the snapshot of an archive (--archive) at STEP, or @last, @-1 the\n"
    "last, @-2 the one before: the run goes on from it bit for bit, its steps counted\n"
    "on from STEP, under the archive's structure, law, brake and scale unless given.";
// DeclareOptions registers this for the positional argument. Qt uses it for the help only and
// doesn't insist that a SCENARIO is given, so the code that needs one has to check for itself, as
// ReadShow does.
inline constexpr const char* kHelpScenario =
    "A scenario file, start-up, System1 to System9, or FILE.qarc@STEP.";
// HelpText appends this after Qt's own layout, so Qt doesn't wrap it: the line breaks and the
// indent are made by hand, and the leading newline leaves a blank line after the options. The
// statuses for signals follow the shell's rule of 128 plus the signal's number: 130 is 128 + 2 for
// Ctrl+C, 143 is 128 + 15 and 141 is 128 + 13. These are words only, so a changed exit status has
// to be changed here as well.
inline constexpr const char* kHelpExitStatuses =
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

// Compares exactly and by the long name alone: "steps" is found, while "h", "--steps", "Steps" and
// "" are not. Being constexpr, it can run during compilation, which OptionName needs, and also on
// a name known only at run time.
constexpr bool IsOptionOfTable(std::string_view name) {
  // The rows are searched from the top, so "law" is found at the fifth. As name is a string_view,
  // the comparison is of the characters, not of the pointers' addresses.
  for (const OptionRow& row : kOptionRows)
    if (name == row.name) return true;
  // Reached only after every row has been compared; in OptionName's constructor this answer stops
  // the build.
  return false;
}

// The long name of an option of the table, checked as the program is built: a name
// that no row has does not build. Not explicit, so that code names an option by its
// text: options.IsSet("quiet").
class OptionName {
 public:
  // consteval demands an argument known to the compiler, so a literal works and a name held in a
  // std::string doesn't. Names that arise at run time, such as those from OptionValues::Given(),
  // stay strings and are compared as such. name_ is set first, because the check in the body reads
  // it.
  consteval OptionName(const char* name) : name_(name) {
    // A throw reached during compilation isn't a constant expression, so the compiler rejects the
    // call and no exception can arise from it at run time. OptionName("step"), for instance,
    // doesn't build, because the table has only "steps". The text is there for whoever reads the
    // compiler's message.
    if (!IsOptionOfTable(name_)) throw "not an option of quondel-run's table";
  }
  // Makes no copy. The view points into the literal the name was built from, so it stays valid
  // even after this OptionName is gone.
  std::string_view view() const { return name_; }
  // Makes a new string on each call, for code that has to own the name or join it into a message.
  // The dashes aren't part of it, so a message adds "--" itself.
  std::string text() const { return std::string(name_); }

 private:
  // Pointer and length only, not a string of its own: that keeps the type cheap to pass by value.
  // A std::string member could hold memory from the heap, which can't be carried from compilation
  // into the running program.
  std::string_view name_;
};

// Gives parser every option of the table, the description and the SCENARIO argument.
void DeclareOptions(QCommandLineParser& parser);

// --help's text, from the parser that DeclareOptions has filled.
std::string HelpText(const QCommandLineParser& parser);

}  // namespace quondel::cli
