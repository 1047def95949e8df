// The edge between a run that held and one that did not, found by narrowing the interval
// of one field between them: each round runs a few values inside it at once and keeps the
// piece where the ending changes, until the two values are neighbours or closer than a
// tolerance. Only the values and the choice live here; a front end runs the probes.
//
//   EdgeSearch search(ParseEdgeInterval("SpeedY7=-9.5:0"), std::nullopt);
//   while (!search.closed()) {
//     const std::vector<Extended> values = search.Round(jobs);   // FROM and TO first
//     ... run each value, in parallel ...
//     search.Take(endings);                                       // in the values' order
//   }
//   if (search.closed() == EdgeClosed::Alike) ... FROM and TO ended alike ...
//   search.held().value, search.broke().value
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "families/family.h"
#include "runs/run_steps.h"
#include "runs/setting_table.h"

namespace quondel {

// How a run ended, as the search tells endings apart: completed, stopped by one
// condition (a pair by its two taons), or faulted, whatever the fault.
struct EdgeEnding {
  RunEndKind kind = RunEndKind::Completed;
  StopKind stop = StopKind::Outside;  // Stopped: by which condition
  int taon = 0, other = 0;            // Stopped by a pair: its taons
  bool operator==(const EdgeEnding&) const = default;
};

// The ending of a run's end, which must not be Interrupted (std::invalid_argument).
EdgeEnding EndingOf(const RunEnd& end);

// The ending of a row of the summary: its end, stop, end_taon and end_other cells as the
// summary writes them (taon and other 0 for empty cells). Throws std::invalid_argument
// for texts the summary does not write.
EdgeEnding EndingOfCells(std::string_view end, std::string_view stop, int taon, int other);

// "completed", "stopped (apart)", "stopped (pair 2,7)", "faulted".
std::string EndingText(const EdgeEnding& ending);

// Up to `most` values of the field strictly between a and b, in order from a towards b,
// each distinct and one that acts (an A to 15 significant digits): the ends of most + 1
// equal pieces of the interval, computed in 80-bit arithmetic, or every value between
// when no more than `most` are left. None when a and b are neighbours.
std::vector<Extended> EdgeProbes(const ScenarioField& field, Extended a, Extended b, int most);

enum class EdgeClosed {
  Open,        // more rounds to run
  Alike,       // FROM and TO ended alike: there is no edge between them to find
  Neighbours,  // no value of the field lies between the two sides
  Tolerance,   // the two sides are closer than the tolerance
};

// "neighbours in 80-bit arithmetic", "closer than 0.001", ...
std::string ClosedText(EdgeClosed closed, const ScenarioField& field, std::optional<Extended> tolerance);

// One side of the edge: a value, how its run ended, and its probe's number (from 1, in
// the order the probes were given).
struct EdgeSide {
  Extended value = 0;
  EdgeEnding ending;
  std::uint64_t probe = 0;
};

class EdgeSearch {
 public:
  // tolerance: positive and finite, or none to go on to neighbours.
  EdgeSearch(const EdgeInterval& interval, std::optional<Extended> tolerance);

  // The values of the next round, in the order they are numbered: first FROM and TO (the
  // values that act), then up to `most` values strictly between the two sides, from the
  // held side on (EdgeProbes). Empty once closed.
  std::vector<Extended> Round(int most);

  // The endings of the last round's values, in their order. The first round orients the
  // search: the held side is the end that completed its steps, FROM when neither or both
  // did; both ending alike closes it as Alike. A later round keeps the piece between the
  // last probe that ended as the held side and the first that did not, from the held
  // side on, so that the result depends only on the values probed.
  void Take(const std::vector<EdgeEnding>& endings);

  EdgeClosed closed() const { return closed_; }
  // After the first round. held: the side whose ending the search follows (a run that
  // held, when an end did); broke: the other, the nearest value found that ends
  // otherwise.
  const EdgeSide& held() const { return held_; }
  const EdgeSide& broke() const { return broke_; }
  // Whether the held side's ending is a completed run: else neither end held.
  bool held_completed() const { return held_.ending.kind == RunEndKind::Completed; }

  std::uint64_t probes() const { return probes_; }
  int rounds() const { return rounds_; }
  const EdgeInterval& interval() const { return interval_; }
  std::optional<Extended> tolerance() const { return tolerance_; }

 private:
  void CloseIfDone();

  EdgeInterval interval_;
  std::optional<Extended> tolerance_;
  std::vector<Extended> round_;  // the values given by the last Round, awaiting their endings
  EdgeSide held_, broke_;
  std::uint64_t probes_ = 0;
  int rounds_ = 0;
  EdgeClosed closed_ = EdgeClosed::Open;
};

// The family that names the search's probes and heads their summary: the scenario, its
// set fields, and the edge's field as its one varied field (with FROM and TO). Throws
// SettingError (of find_edge) for the edge's field among the set ones.
Family EdgeFamily(const std::string& scenario_name, const std::vector<FieldSetting>& settings,
                  const EdgeInterval& interval);

// The probe of this number and value, as a run of that family.
FamilyRun EdgeProbeRun(const Family& family, std::uint64_t probe, Extended value);

}  // namespace quondel
