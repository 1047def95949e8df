// A taon table loaded with a scenario, and the fake controls the step reads and draws to.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/number_text.h"
#include "fake_controls.h"
#include "law/plain_law.h"
#include "scenarios/presets.h"
#include "scenarios/scenario_ops.h"
#include "state/taon_table.h"

namespace quondel {

class StepTest : public ::testing::Test {
 protected:
  // Loads the rows as a load does (Next = Cur = Pos), with the A texts the drawing reads.
  void Load(const ScenarioRows& rows, Extended different = 0.0005L) {
    for (int i = 1; i <= kTaonCount; ++i) {
      StoreTaon(t, i, rows[static_cast<std::size_t>(i - 1)]);
      SetA(i, t.ParamA[i]);
    }
    CopyCurToNext(t);
    t.Different = different;
    t.TimeCount = 0;
  }
  void SetA(int i, Extended a) {
    t.ParamA[i] = a;
    controls.SetBoxText(Box::A, i, ValueToText(a, "."));
  }
  void Use(Structure s, LawForm f = LawForm::PES, Brake b = Brake::Brake1) {
    controls.structure = s;
    controls.law = f;
    controls.brake = b;
  }

  TaonTable t;
  FakeControls controls;
};

// Every value that a step may change, compared bit for bit.
inline void ExpectSameTaons(const TaonTable& a, const TaonTable& b, const std::string& where = "") {
  const ExtendedPerTaon TaonTable::*arrays[] = {
      &TaonTable::ParamA, &TaonTable::ParamB, &TaonTable::ParamC, &TaonTable::ParamD, &TaonTable::PosX,
      &TaonTable::PosY,   &TaonTable::CurX,   &TaonTable::CurY,   &TaonTable::NextX,  &TaonTable::NextY,
      &TaonTable::CurVX,  &TaonTable::CurVY,  &TaonTable::NextVX, &TaonTable::NextVY};
  const char* names[] = {"ParamA", "ParamB", "ParamC", "ParamD", "PosX",  "PosY",   "CurX",
                         "CurY",   "NextX",  "NextY",  "CurVX",  "CurVY", "NextVX", "NextVY"};
  for (std::size_t n = 0; n < std::size(arrays); ++n)
    for (int i = 1; i <= kTaonCount; ++i)
      EXPECT_EQ(plain::Bits((a.*arrays[n])[i]), plain::Bits((b.*arrays[n])[i]))
          << where << names[n] << "[" << i << "]: " << static_cast<double>((a.*arrays[n])[i]) << " vs "
          << static_cast<double>((b.*arrays[n])[i]);
}

}  // namespace quondel
