// The pictures along a run: the steps that get one, and the guard of a picture that
// no check before the runs could name, the last of a run that ends early.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace quondel::cli {

// The steps at which a run of all its steps writes its picture: every every-th step
// (none for 0) and the last.
struct FrameSteps {
  std::int64_t steps = 0, every = 0;

  std::uint64_t count() const;
  std::int64_t operator[](std::uint64_t i) const;  // i from 0, in their order
  bool Holds(std::int64_t step) const;
};

// A run that stops, or faults, before its last step writes its last picture at a step
// that no check saw: that name is checked as it comes, against the inputs and outputs
// checked before the runs and the pictures of this kind written so far.
class OutputGuard {
 public:
  // planned: the hashes of the files checked (FileKey::Hash), their lowest bit 1 for an
  // input; sorted.
  OutputGuard(std::vector<std::uint64_t> planned, FrameSteps frames)
      : planned_(std::move(planned)), frames_(frames) {}

  const FrameSteps& frames() const { return frames_; }

  // Nothing when the picture may go to name, which it then holds; else why not, for
  // "picture NAME: ...". Any thread.
  std::optional<std::string> Claim(const std::string& name) const;

 private:
  std::vector<std::uint64_t> planned_;
  FrameSteps frames_;
  mutable std::mutex mutex_;
  mutable std::unordered_set<std::uint64_t> claimed_;
};

}  // namespace quondel::cli
