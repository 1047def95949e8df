// MakeStep and BrakeFactor: a semi-implicit Euler step of the moving taons.
#include "motion/time_step.h"

#include <charconv>

#include "common/fp_faults.h"
#include "law/force.h"
#include "law/step_forces.h"
#include "law/step_units.h"
#include "motion/taon_move.h"
#include "motion/threaded_law.h"
#include "view/field_drawing.h"

namespace quondel {

namespace {

// The law as the direct evaluation gives it, for the reference step.
class DirectForces {
 public:
  DirectForces(const TaonTable& table, const Controls& controls) : t_(table), c_(controls) {}
  Extended ForceX(int k) { return quondel::ForceX(t_, c_, k); }
  Extended ForceY(int k) { return quondel::ForceY(t_, c_, k); }

 private:
  const TaonTable& t_;
  const Controls& c_;
};

// One moving taon: speed first, then the position with the new speed. Each value is
// checked before it is stored, so a fault leaves the taon as far as it had come.
template <typename Forces>
void AdvanceTaon(TaonTable& t, Controls& controls, Forces& forces, int i, bool brake_y) {
  const Extended ax = forces.ForceX(i);
  ClearFaultFlags();
  const Extended vx = BrakedSpeed(BrakeFactor(controls), t.NextVX[i], ax, t.Different);
  CheckFaults();
  t.NextVX[i] = vx;
  const Extended x = MovedPosition(t.NextX[i], t.NextVX[i], t.Different);
  CheckFaults();
  t.NextX[i] = x;

  const Extended ay = forces.ForceY(i);
  ClearFaultFlags();
  const Extended vy = brake_y ? BrakedSpeed(BrakeFactor(controls), t.NextVY[i], ay, t.Different)
                              : FreeSpeed(t.NextVY[i], ay, t.Different);
  CheckFaults();
  t.NextVY[i] = vy;
  const Extended y = MovedPosition(t.NextY[i], t.NextVY[i], t.Different);
  CheckFaults();
  t.NextY[i] = y;
}

struct BranchRule {
  Structure structure;
  int moving;    // taons 1 to moving advance
  bool brake_y;  // the hand-brake damps the y speeds too
};

constexpr BranchRule kBranches[] = {
    {Structure::TableOfData, 7, true}, {Structure::System1, 2, false}, {Structure::System2, 2, false},
    {Structure::System3, 3, false},    {Structure::System4, 4, false}, {Structure::System5, 6, false},
    {Structure::System6, 6, false},    {Structure::System7, 7, false}, {Structure::System8, 2, false},
    {Structure::System9, 2, false},
};

// The moved taons become the current ones, and are drawn where they are.
void EndMoves(TaonTable& t, int moving) {
  for (int j = 1; j <= moving; ++j) {
    t.CurX[j] = t.NextX[j];
    t.CurVX[j] = t.NextVX[j];
    t.CurY[j] = t.NextY[j];
    t.CurVY[j] = t.NextVY[j];
    t.PosX[j] = t.NextX[j];
    t.PosY[j] = t.NextY[j];
  }
}

template <typename Forces>
void AdvanceBranch(TaonTable& t, Controls& controls, Forces& forces, const BranchRule& branch) {
  for (int i = 1; i <= branch.moving; ++i) AdvanceTaon(t, controls, forces, i, branch.brake_y);
  EndMoves(t, branch.moving);
}

// The step's evaluator on the caller's thread.
struct OwnLaw {
  StepForces::Shortcuts shortcuts;
  void operator()(TaonTable& t, Controls& controls, const BranchRule& branch) const {
    StepForces forces(t, controls, shortcuts);
    AdvanceBranch(t, controls, forces, branch);
  }
};

struct DirectLaw {
  void operator()(TaonTable& t, Controls& controls, const BranchRule& branch) const {
    DirectForces forces(t, controls);
    AdvanceBranch(t, controls, forces, branch);
  }
};

// The law on the run's threads: as each taon's units are done, the thread that finished
// them has moved it, and the caller takes its new speed and position; the caller moves
// it itself where that thread could not (a sum or a move with a fault, inputs that
// changed since the work started). The next step's law is then under way, started by
// the thread that moved the last taon or, once the branch is complete, by the caller,
// while this step counts, draws and returns.
struct ThreadedBranch {
  StepThreads& threads;
  ThreadedLaw& law;
  int Count(const Controls& controls, int moving) const {
    threads.Reassess();
    return threads.ForStep(moving, StepUnits::CountFor(controls.CheckedStructure(), controls.CheckedLaw(),
                                                       moving, threads.tricks().heavy_parts));
  }
  void operator()(TaonTable& t, Controls& controls, const BranchRule& branch) const {
    const int count = Count(controls, branch.moving);
    if (count <= 1) {  // the step on one thread, as it is without threads
      law.Idle();
      OwnLaw{threads.tricks().law}(t, controls, branch);
      return;
    }
    StepForces& forces =
        law.ForStep(t, controls, branch.moving, count, {BrakeFactor(controls), branch.brake_y});
    try {
      for (int i = 1; i <= branch.moving; ++i) {
        law.AwaitTaon(i);
        if (!law.TakeMove(i, t)) AdvanceTaon(t, controls, forces, i, branch.brake_y);
      }
    } catch (...) {
      law.DropWork();  // no unit reads the table once the step has ended
      throw;
    }
    EndMoves(t, branch.moving);
    law.StartNext(t, branch.moving, Count(controls, branch.moving));
  }
};

template <typename RunBranch>
void Step(TaonTable& table, Controls& controls, const RunBranch& run_branch) {
  // Each button is tested on its own, in this order; the group lets only one be checked.
  for (const BranchRule& branch : kBranches)
    if (controls.CheckedStructure() == branch.structure) run_branch(table, controls, branch);
  table.TimeCount = table.TimeCount + 1;
  if (controls.ShowTimeChecked()) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, table.TimeCount).ptr;
    controls.SetTimeCaption(std::string_view(text, static_cast<std::size_t>(end - text)));
  }
  DrawTaons(table, controls);
}

}  // namespace

Extended BrakeFactor(const Controls& controls) {
  constexpr struct {
    Brake button;
    Extended factor;
  } kFactors[] = {
      {Brake::Brake1, 1.0L},   {Brake::Brake2, 0.99994999875L}, {Brake::Brake3, 0.999499875L},
      {Brake::Brake4, 0.995L}, {Brake::Brake5, 0.949L},
  };
  Extended result = 0;
  for (const auto& f : kFactors)
    if (controls.CheckedBrake() == f.button) result = f.factor;
  return result;
}

int MovingTaonCount(Structure structure) {
  for (const BranchRule& branch : kBranches)
    if (branch.structure == structure) return branch.moving;
  return 0;
}

void MakeStep(TaonTable& table, Controls& controls) { Step(table, controls, OwnLaw{}); }

void MakeStep(TaonTable& table, Controls& controls, StepThreads& threads) {
  if (ThreadedLaw* law = threads.law())
    Step(table, controls, ThreadedBranch{threads, *law});
  else
    Step(table, controls, OwnLaw{threads.tricks().law});
}

void MakeDirectStep(TaonTable& table, Controls& controls) { Step(table, controls, DirectLaw{}); }

}  // namespace quondel
