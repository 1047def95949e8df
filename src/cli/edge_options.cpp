// ReadEdgeOptions: the search's field, interval and tolerance read by the table of
// settings, and the family's options that have no place beside a search refused.
#include "cli/edge_options.h"

#include "cli/setting_message.h"

namespace quondel::cli {

namespace {

// The options a search refuses, and why: its probes are chosen as it goes, so nothing
// that needs the runs known beforehand can be checked or made.
struct Refused {
  OptionName option;
  const char* reason;
};
constexpr const char* kOwnOutputs =
    "a search writes only its --summary; run a value it finds again for the outputs of its run";
constexpr const char* kChosenAsItGoes =
    "a search chooses its probes as it goes, so it has no share to resume or merge";
constexpr const char* kNoGrid = "a search's probes are chosen as it goes and lie on no grid of values";
constexpr Refused kRefused[] = {
    {"vary", "the edge's field is the one field that changes; give the others with --set"},
    {"dry-run", "a search's probes are known only as it runs"},
    {"resume", kChosenAsItGoes},
    {"part", kChosenAsItGoes},
    {"merge", kChosenAsItGoes},
    {"map", kNoGrid},
    {"sheet", kNoGrid},
    {"picture", kOwnOutputs},
    {"picture-every", kOwnOutputs},
    {"trace", kOwnOutputs},
    {"save", kOwnOutputs},
    {"checkpoint", kOwnOutputs},
    {"archive", kOwnOutputs},
    {"archive-every", kOwnOutputs},
};

}  // namespace

void ReadEdgeOptions(const OptionValues& options, CommandLine& c) {
  if (!options.IsSet("find-edge")) {
    if (options.IsSet("edge-tolerance")) throw BadInput("--edge-tolerance needs --find-edge");
    return;
  }
  for (const Refused& r : kRefused)
    if (options.IsSet(r.option)) throw BadInput("--find-edge and --" + r.option.text() + ": " + r.reason);
  try {
    c.find_edge = ParseEdgeInterval(options.Value("find-edge"));
    if (options.IsSet("edge-tolerance"))
      c.edge_tolerance = ParseEdgeTolerance(options.Value("edge-tolerance"));
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
  if (!RunStopConditions(c.settings).any())
    throw BadInput(
        "--find-edge needs a stop condition (--stop-outside, --stop-closer, --stop-apart, --stop-pair or "
        "--stop-chaos): without one every run completes, and no edge parts them");
  if (c.scenarios.size() != 1)
    throw BadInput("--find-edge searches the edge of one SCENARIO, and there are " +
                   std::to_string(c.scenarios.size()));
}

}  // namespace quondel::cli
