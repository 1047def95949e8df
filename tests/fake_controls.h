// A stand-in for the window's controls, for core tests: plain fields a test sets and reads.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/controls.h"

namespace quondel {

class FakeControls : public Controls {
 public:
  struct Pixel {
    int x, y;
    Rgb colour;
  };

  Structure structure = Structure::TableOfData;
  LawForm law = LawForm::PES;
  Brake brake = Brake::Brake1;
  std::optional<Scale> scale = Scale::Sc3;
  bool show_time = false;
  std::string separator = ".";

  std::map<std::pair<Box, int>, std::string> boxes;  // an absent box reads as ""
  std::string different_text;
  std::string time_caption = "0";
  std::optional<RunLook> look;
  std::vector<Pixel> pixels;  // every pixel set since the last clear, in order
  int clears = 0;
  int processed = 0;
  std::function<void()> on_process;  // what happens while messages are handled

  Structure CheckedStructure() const override { return structure; }
  LawForm CheckedLaw() const override { return law; }
  Brake CheckedBrake() const override { return brake; }
  std::optional<Scale> CheckedScale() const override { return scale; }
  bool ShowTimeChecked() const override { return show_time; }

  std::string BoxText(Box box, int taon) const override {
    const auto it = boxes.find({box, taon});
    return it == boxes.end() ? std::string() : it->second;
  }
  void SetBoxText(Box box, int taon, std::string_view text) override {
    boxes[{box, taon}] = std::string(text);
  }
  void SetDifferentText(std::string_view text) override { different_text = std::string(text); }
  void SetTimeCaption(std::string_view text) override { time_caption = std::string(text); }
  std::string DecimalSeparator() const override { return separator; }

  void ShowRunLook(RunLook l) override { look = l; }
  void ProcessMessages() override {
    ++processed;
    if (on_process) on_process();
  }

  void ClearFieldImage() override {
    ++clears;
    pixels.clear();
  }
  void SetFieldPixel(int x, int y, Rgb colour) override { pixels.push_back({x, y, colour}); }
};

}  // namespace quondel
