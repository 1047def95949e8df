// Long runs of the step against the plain step of the tests, bit for bit: the shortcuts
// of the step's evaluation must hold on every configuration a run passes through.
#include <gtest/gtest.h>

#include <string>

#include "motion/step_fixture.h"
#include "motion/time_step.h"

namespace quondel {
namespace {

TEST_F(StepTest, LongRunsMatchThePlainStep) {
  const struct {
    const char* name;
    const ScenarioRows& rows;
    Structure s;
    LawForm law;
    Brake brake;
    int steps;
  } cases[] = {
      {"start-up, PES", kStartupRows, Structure::TableOfData, LawForm::PES, Brake::Brake1, 3000},
      {"start-up, PESE", kStartupRows, Structure::TableOfData, LawForm::PESE, Brake::Brake3, 2000},
      {"start-up, E", kStartupRows, Structure::TableOfData, LawForm::E, Brake::Brake1, 1000},
      {"start-up, PE", kStartupRows, Structure::TableOfData, LawForm::PE, Brake::Brake2, 1000},
      {"System1", PresetRows(1), Structure::System1, LawForm::PES, Brake::Brake1, 4000},
      {"System5", PresetRows(5), Structure::System5, LawForm::PES, Brake::Brake4, 2000},
      {"System7", PresetRows(7), Structure::System7, LawForm::PES, Brake::Brake1, 2000},
      {"System9", PresetRows(9), Structure::System9, LawForm::PES, Brake::Brake5, 2000},
  };
  controls.scale = std::nullopt;
  for (const auto& c : cases) {
    Load(c.rows);
    Use(c.s, c.law, c.brake);
    TaonTable expected = t;
    for (int n = 1; n <= c.steps; ++n) {
      MakeStep(t, controls);
      plain::Advance(expected, c.s, c.law, c.brake);
      if (n % 500 == 0 || n == c.steps) {
        ExpectSameTaons(t, expected, std::string(c.name) + ", step " + std::to_string(n) + ": ");
        if (HasFailure()) return;
      }
    }
    EXPECT_EQ(t.TimeCount, c.steps);
  }
}

}  // namespace
}  // namespace quondel
