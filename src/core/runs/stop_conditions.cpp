// The names and texts of the stop conditions, and the field's edge.
#include "runs/stop_conditions.h"

#include "common/number_text.h"
#include "view/field_drawing.h"

namespace quondel {

namespace {

// Puts stop conditions into words: a short name for each kind, the sentence for the event that
// ended a run, and the compact texts of the thresholds. StopText takes the measured numbers from
// the event but the thresholds from the conditions, so both must belong to the same run. A
// trailing x marks a factor throughout, which tells 1.5x from the plain distance 1.5.
std::string FactorText(Extended factor) { return ShortestText(factor) + "x"; }

}  // namespace

const char* StopKindName(StopKind kind) {
  switch (kind) {
    case StopKind::Outside: return "outside";
    case StopKind::Closer: return "closer";
    case StopKind::Apart: return "apart";
    case StopKind::Pair: return "pair";
    case StopKind::Chaos: return "chaos";
  }
  return "";
}

std::string StopText(const StopEvent& stop, const StopConditions& conditions) {
  const std::string at = "stopped at step " + std::to_string(stop.step) + ": ";
  const std::string distance = ShortestText(stop.distance);
  switch (stop.kind) {
    case StopKind::Outside:
      // An unset threshold reads as 0 here and below, so an event without its condition still
      // gives a sentence.
      return at + "taon " + std::to_string(stop.taon) + " at " + distance + " from the centre, beyond " +
             ShortestText(conditions.outside.value_or(0));
    case StopKind::Closer:
      return at + "taons " + std::to_string(stop.taon) + " and " + std::to_string(stop.other) + " at " +
             distance + ", closer than " + ShortestText(conditions.closer.value_or(0));
    case StopKind::Apart:
      // The factor wins when both are set, as in ApartText. With a factor of 1.5 and a start of 20
      // the limit was 30.
      if (conditions.apart_factor)
        return at + "taon " + std::to_string(stop.taon) + " at " + distance +
               " from the centroid, more than " + FactorText(*conditions.apart_factor) + " the " +
               ShortestText(stop.start) + " of the start";
      return at + "taon " + std::to_string(stop.taon) + " at " + distance + " from the centroid, beyond " +
             ShortestText(conditions.apart.value_or(0));
    case StopKind::Pair: {
      const std::string pair = at + "taons " + std::to_string(stop.taon) + " and " +
                               std::to_string(stop.other) + " at " + distance;
      // The event holds the two taons, not the index of its condition, so the first entry with the
      // same numbers in the same order supplies the threshold.
      for (const PairStop& p : conditions.pairs)
        if (p.taon == stop.taon && p.other == stop.other)
          return pair + (p.relative ? " apart, more than " + FactorText(p.value) + " their " +
                                          ShortestText(stop.start) + " at the start"
                                    : " apart, farther than " + ShortestText(p.value));
      return pair + " apart";
    }
    case StopKind::Chaos:
      return at + "the chaos indicator's exponent " + distance + " per time unit, above " +
             ShortestText(conditions.chaos.value_or(0));
  }
  return at;
}

std::string ApartText(const StopConditions& conditions) {
  if (conditions.apart_factor) return FactorText(*conditions.apart_factor);
  return conditions.apart ? ShortestText(*conditions.apart) : std::string();
}

std::string PairsText(const StopConditions& conditions) {
  std::string text;
  for (const PairStop& p : conditions.pairs) {
    // Pair 2,7 with factor 3, then pair 1,4 at 12, give 2,7=3x;1,4=12.
    if (!text.empty()) text += ';';
    text += std::to_string(p.taon) + "," + std::to_string(p.other) + "=" +
            (p.relative ? FactorText(p.value) : ShortestText(p.value));
  }
  return text;
}

// Dividing pixels by the scale's factor gives field distance: a factor of 2 makes 130 of 260
// pixels.
Extended FieldHalfWidth(Scale scale) { return Extended{kFieldCentreX} / ScaleFactor(scale); }

}  // namespace quondel
