// OutputGuard: the last picture of a run that ended early, checked as it comes.
#include "cli/output_guard.h"

#include <algorithm>

#include "cli/file_identity.h"

namespace quondel::cli {

// A family of pictures is never empty: steps 10 with every 3 gives three whole multiples and the
// last step, so 4; steps 9 gives 3; steps 0 still gives 1.
std::uint64_t FrameSteps::count() const {
  if (every == 0) return 1;
  const auto whole = static_cast<std::uint64_t>(steps / every);
  return whole + (steps % every != 0 || steps == 0 ? 1 : 0);
}

std::int64_t FrameSteps::operator[](std::uint64_t i) const {
  // The test of every comes first, as it guards the division. With steps 10 and every 3, i from 0
  // to 2 gives 3, 6 and 9, and i 3 gives 10.
  if (every == 0 || i >= static_cast<std::uint64_t>(steps / every)) return steps;
  return static_cast<std::int64_t>(i + 1) * every;
}

bool FrameSteps::Holds(std::int64_t step) const {
  return step == steps || (every > 0 && step > 0 && step <= steps && step % every == 0);
}

std::optional<std::string> OutputGuard::Claim(const std::string& name) const {
  const FileReach reach = ReachOf(name);
  if (reach.reach == Reach::NullDevice || reach.reach == Reach::Folder) return std::nullopt;
  if (reach.reach != Reach::File) return "is a pipe or a device, so the picture was not written";
  const std::vector<FileKey> keys = KeysNow(name);
  for (const FileKey& key : keys) {
    // The lowest bit marks an input in planned_, so it is cleared here and the file looked up both
    // with it and without.
    const std::uint64_t hash = key.Hash() & ~std::uint64_t{1};
    if (std::binary_search(planned_.begin(), planned_.end(), hash | 1))
      return "is an input of the command line, so the picture was not written";
    if (std::binary_search(planned_.begin(), planned_.end(), hash))
      return "is another output of the command line, so the picture was not written";
  }
  // One lock spans both loops, so two threads cannot both claim a file; a refused name leaves no
  // key behind.
  const std::lock_guard lock(mutex_);
  for (const FileKey& key : keys)
    if (claimed_.contains(key.Hash()))
      return "is the last picture of another run, so the picture was not written";
  for (const FileKey& key : keys) claimed_.insert(key.Hash());
  return std::nullopt;
}

}  // namespace quondel::cli
