// ChaosTwin: the two-trajectory renormalisation beside a run, in extended arithmetic.
#include "runs/chaos_twin.h"

#include <cfenv>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "common/errors.h"
#include "motion/time_step.h"

namespace quondel {

namespace {

// The run's floating-point flags as the twin found them, put back when it is done: the
// twin's arithmetic leaves no trace in the run's.
class KeptFlags {
 public:
  KeptFlags() { std::fegetexceptflag(&flags_, FE_ALL_EXCEPT); }
  ~KeptFlags() { std::fesetexceptflag(&flags_, FE_ALL_EXCEPT); }
  KeptFlags(const KeptFlags&) = delete;
  KeptFlags& operator=(const KeptFlags&) = delete;

 private:
  std::fexcept_t flags_;
};

// The largest distance of a moving taon from the moving taons' centroid.
Extended StructureSize(const TaonTable& t, int moving) {
  Extended cx = 0, cy = 0;
  for (int i = 1; i <= moving; ++i) cx += t.CurX[i], cy += t.CurY[i];
  cx /= moving, cy /= moving;
  Extended size = 0;
  for (int i = 1; i <= moving; ++i) {
    const Extended dx = t.CurX[i] - cx, dy = t.CurY[i] - cy;
    const Extended d = std::sqrt(dx * dx + dy * dy);
    if (d > size) size = d;
  }
  return size;
}

// The position the step advances and the one drawn follow the current one, as after a step.
void PlaceTaon(TaonTable& t, int i, Extended x, Extended y, Extended vx, Extended vy) {
  t.CurX[i] = t.NextX[i] = t.PosX[i] = x;
  t.CurY[i] = t.NextY[i] = t.PosY[i] = y;
  t.CurVX[i] = t.NextVX[i] = vx;
  t.CurVY[i] = t.NextVY[i] = vy;
}

}  // namespace

const char* ChaosEndName(ChaosEndKind kind) {
  switch (kind) {
    case ChaosEndKind::Running: return "running";
    case ChaosEndKind::Faulted: return "faulted";
    case ChaosEndKind::Coincided: return "coincided";
    case ChaosEndKind::NotFinite: return "not finite";
  }
  return "";
}

std::string ChaosEndText(const ChaosResult& chaos) {
  if (chaos.end == ChaosEndKind::Running) return "";
  std::string text = std::string(ChaosEndName(chaos.end)) + " at step " + std::to_string(chaos.end_step);
  if (chaos.end == ChaosEndKind::Faulted) text += ": " + chaos.fault;
  return text;
}

std::optional<Extended> ChaosResult::Exponent() const {
  if (renormalisations == 0 || weight == 0) return std::nullopt;
  const Extended elapsed = static_cast<Extended>(renormalisations) * static_cast<Extended>(interval) * weight;
  return log_sum / elapsed;
}

bool ChaosResult::Exceeds(Extended limit) const {
  if (renormalisations < min_renormalisations) return false;
  const std::optional<Extended> exponent = Exponent();
  return exponent && *exponent > limit;
}

ChaosTwin::TwinControls::TwinControls(const Controls& run)
    : structure_(run.CheckedStructure()),
      law_(run.CheckedLaw()),
      brake_(run.CheckedBrake()),
      scale_(run.CheckedScale()),
      separator_(run.DecimalSeparator()) {
  for (const Box box : kBoxes)
    for (int taon = 1; taon <= kTaonCount; ++taon) texts_[BoxIndex(box, taon)] = run.BoxText(box, taon);
}

ChaosTwin::ChaosTwin(const TaonTable& run, const Controls& controls, const ChaosSettings& settings)
    : twin_(run),
      controls_(controls),
      threads_(settings.threads, settings.cores),
      moving_(MovingTaonCount(controls.CheckedStructure())) {
  if (settings.interval < 1) throw std::invalid_argument("the chaos interval must be at least 1 step");
  if (settings.min_renormalisations < 0)
    throw std::invalid_argument("the chaos indicator's minimum of renormalisations cannot be negative");
  if (!(settings.d0 >= 0) || !std::isfinite(settings.d0))
    throw std::invalid_argument("the chaos distance must be a positive finite number");
  KeptFlags kept;
  result_.interval = settings.interval;
  result_.min_renormalisations = settings.min_renormalisations;
  result_.weight = std::fabs(run.Different);
  if (settings.d0 > 0) {
    result_.d0 = settings.d0;
  } else {
    // A structure with no size (or none that is finite) is measured in position units.
    const Extended size = StructureSize(run, moving_);
    result_.d0 = kChaosRelativeD0 * (size > 0 && std::isfinite(size) ? size : 1.0L);
  }
  // Taon i moves by d0 / sqrt(n) at the angle 2 pi i / n: the moves add up to nothing, so
  // the twin is no translation of the run, which a law of distances alone would keep.
  const Extended share = result_.d0 / std::sqrt(static_cast<Extended>(moving_));
  const Extended turn = 2 * std::numbers::pi_v<Extended> / moving_;
  for (int i = 1; i <= moving_; ++i) {
    const Extended angle = turn * i;
    PlaceTaon(twin_, i, run.CurX[i] + share * std::cos(angle), run.CurY[i] + share * std::sin(angle),
              run.CurVX[i], run.CurVY[i]);
  }
}

Extended ChaosTwin::DistanceFrom(const TaonTable& run) const {
  const Extended w = result_.weight;
  Extended sum = 0;
  for (int i = 1; i <= moving_; ++i) {
    const Extended dx = twin_.CurX[i] - run.CurX[i];
    const Extended dy = twin_.CurY[i] - run.CurY[i];
    const Extended dvx = (twin_.CurVX[i] - run.CurVX[i]) * w;
    const Extended dvy = (twin_.CurVY[i] - run.CurVY[i]) * w;
    sum += dx * dx;
    sum += dy * dy;
    sum += dvx * dvx;
    sum += dvy * dvy;
  }
  return std::sqrt(sum);
}

void ChaosTwin::Renormalise(const TaonTable& run, Extended distance) {
  const Extended f = result_.d0 / distance;
  for (int i = 1; i <= moving_; ++i)
    PlaceTaon(twin_, i, run.CurX[i] + (twin_.CurX[i] - run.CurX[i]) * f,
              run.CurY[i] + (twin_.CurY[i] - run.CurY[i]) * f,
              run.CurVX[i] + (twin_.CurVX[i] - run.CurVX[i]) * f,
              run.CurVY[i] + (twin_.CurVY[i] - run.CurVY[i]) * f);
}

void ChaosTwin::Stepped(const TaonTable& run) {
  if (result_.end != ChaosEndKind::Running) return;
  KeptFlags kept;
  const std::int64_t step = twin_.TimeCount + 1;
  try {
    MakeStep(twin_, controls_, threads_);
  } catch (const QuondelError& e) {
    result_.end = ChaosEndKind::Faulted;
    result_.fault = e.what();
    result_.end_step = step;
    return;
  }
  if (++since_ < result_.interval) return;
  since_ = 0;
  const Extended d = DistanceFrom(run);
  // The growth as one number: a d0 set far smaller or larger than the structure may
  // take it out of the extended range where d itself is not.
  const Extended growth = d / result_.d0;
  if (!std::isfinite(growth) || growth == 0) {
    result_.end = growth == 0 ? ChaosEndKind::Coincided : ChaosEndKind::NotFinite;
    result_.end_step = step;
    return;
  }
  result_.log_sum += std::log(growth);
  ++result_.renormalisations;
  Renormalise(run, d);
}

ChaosSettings RunChaosSettings(const RunSettings& settings) {
  ChaosSettings chaos;
  chaos.d0 = settings.chaos_d0;
  chaos.interval = settings.chaos_every.value_or(kChaosInterval);
  chaos.threads = settings.threads;
  chaos.cores = settings.cores;
  return chaos;
}

}  // namespace quondel
