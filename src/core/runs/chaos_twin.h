// The chaos indicator of a run: a twin of the run, started a small distance d0 away from
// it in the phase space of the moving taons, stepped after each of the run's steps and
// moved back to d0 along its own direction every K steps. The logarithms of the growth,
// summed and divided by the time elapsed, give the finite-time largest Lyapunov exponent
// (docs/exploring.md defines every part of it).
//
//   ChaosTwin twin(table, controls, ChaosSettings{});
//   ChaosWatcher watcher(twin);  // or twin.Stepped(table) after each complete step
//   MakeSteps(table, controls, threads, steps, stops, measures, &watcher);
//   const ChaosResult& r = twin.result();  // r.Exponent(), r.renormalisations, r.end
//
// The twin has a table, controls and threads of its own: it reads the run's table and
// never writes a bit of it, nor of the run's controls, nor the run's fault flags.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/controls.h"
#include "common/extended.h"
#include "motion/step_threads.h"
#include "runs/run_settings.h"
#include "runs/run_steps.h"
#include "state/box_index.h"
#include "state/taon_table.h"

namespace quondel {

// d0 when none is given: this fraction of the structure's size at the start (the largest
// distance of a moving taon from the moving taons' centroid). An extended value holds
// 19 digits; this leaves about ten of them to the difference between run and twin.
inline constexpr Extended kChaosRelativeD0 = 1e-9L;
// Steps between two renormalisations.
inline constexpr std::int64_t kChaosInterval = 10;
// Renormalisations before the exponent may stop a run: until then it is mostly the
// turning of the starting direction towards the one that grows fastest.
inline constexpr std::int64_t kChaosMinRenormalisations = 1000;

struct ChaosSettings {
  Extended d0 = 0;                         // the starting distance; 0: kChaosRelativeD0 of the size
  std::int64_t interval = kChaosInterval;  // K, at least 1
  std::int64_t min_renormalisations = kChaosMinRenormalisations;
  // The twin's own StepThreads: give it those of the run (its threads and cores), so that
  // it steps as fast as the run does.
  int threads = StepThreads::kAutomatic;
  int cores = 0;
};

enum class ChaosEndKind {
  Running,    // the twin still follows the run
  Faulted,    // a fault of the twin's own step (its message in fault)
  Coincided,  // the twin reached the run: d = 0 (or d / d0 below the range) leaves no direction
  NotFinite,  // d, or d / d0, is infinite or not a number
};

// "running", "faulted", "coincided", "not finite".
const char* ChaosEndName(ChaosEndKind kind);

struct ChaosResult {
  Extended d0 = 0;      // the distance the twin starts from and returns to
  Extended weight = 0;  // the time step's magnitude: speeds count as speed times it
  std::int64_t interval = kChaosInterval;
  std::int64_t min_renormalisations = kChaosMinRenormalisations;
  std::int64_t renormalisations = 0;  // m
  Extended log_sum = 0;               // the sum of ln(d / d0) over the m renormalisations
  ChaosEndKind end = ChaosEndKind::Running;
  std::string fault;          // Faulted: the error's message
  std::int64_t end_step = 0;  // the step of the run in which the twin ended; 0: running

  // log_sum / (m K weight), per time unit: none before the first renormalisation or for a
  // time step of 0.
  std::optional<Extended> Exponent() const;
  // The exponent, after at least min_renormalisations, above limit: the stop of a chaotic run.
  bool Exceeds(Extended limit) const;
};

// How the twin ended, for the summary and run.measures: "" while it follows the run,
// else "faulted at step N: MESSAGE", "coincided at step N" or "not finite at step N".
std::string ChaosEndText(const ChaosResult& chaos);

class ChaosTwin {
 public:
  // The twin of the run in table, as it is now (before its next step), with the run's
  // buttons and table of data, which it keeps. Throws std::invalid_argument for a d0
  // that is negative or not finite, an interval below 1 or a negative minimum.
  ChaosTwin(const TaonTable& run, const Controls& controls, const ChaosSettings& settings);
  ChaosTwin(const ChaosTwin&) = delete;
  ChaosTwin& operator=(const ChaosTwin&) = delete;

  // After each complete step of the run, with its table: the twin's own step, and every
  // K steps the measure and the renormalisation. Nothing once the twin has ended.
  void Stepped(const TaonTable& run);

  const ChaosResult& result() const { return result_; }
  const TaonTable& twin() const { return twin_; }
  // The distance of the twin from the run, as the renormalisation measures it.
  Extended DistanceFrom(const TaonTable& run) const;

 private:
  class TwinControls : public Controls {
   public:
    explicit TwinControls(const Controls& run);
    Structure CheckedStructure() const override { return structure_; }
    LawForm CheckedLaw() const override { return law_; }
    Brake CheckedBrake() const override { return brake_; }
    std::optional<Scale> CheckedScale() const override { return scale_; }
    bool ShowTimeChecked() const override { return false; }
    std::string BoxText(Box box, int taon) const override { return texts_[BoxIndex(box, taon)]; }
    void SetBoxText(Box box, int taon, std::string_view text) override { texts_[BoxIndex(box, taon)] = text; }
    void SetDifferentText(std::string_view) override {}
    void SetTimeCaption(std::string_view) override {}
    std::string DecimalSeparator() const override { return separator_; }
    void ShowRunLook(RunLook) override {}
    void ProcessMessages() override {}
    // Nobody sees the twin's field.
    void ClearFieldImage() override {}
    void SetFieldPixel(int, int, Rgb) override {}

   private:
    Structure structure_;
    LawForm law_;
    Brake brake_;
    std::optional<Scale> scale_;
    std::string separator_;
    std::array<std::string, kBoxCount> texts_;
  };

  void Renormalise(const TaonTable& run, Extended distance);

  TaonTable twin_;
  TwinControls controls_;
  StepThreads threads_;
  int moving_;
  std::int64_t since_ = 0;  // the twin's steps since the last renormalisation
  ChaosResult result_;
};

// The twin fitted to MakeSteps: it steps the twin after each step of the run and hands
// every call on to the front end's own watcher, when there is one.
class ChaosWatcher : public StepWatcher {
 public:
  explicit ChaosWatcher(ChaosTwin& twin, StepWatcher* inner = nullptr) : twin_(twin), inner_(inner) {}
  void Starting(const TaonTable& table) override {
    if (inner_) inner_->Starting(table);
  }
  void Stepped(const TaonTable& table) override {
    twin_.Stepped(table);
    if (inner_) inner_->Stepped(table);
  }
  bool StopWanted() override { return inner_ && inner_->StopWanted(); }

 private:
  ChaosTwin& twin_;
  StepWatcher* inner_;
};

// The twin's settings under a run's settings, on the run's threads and cores.
ChaosSettings RunChaosSettings(const RunSettings& settings);

}  // namespace quondel
