// The steps of the pictures along a run, and the guard of the last picture of a run
// that ends early.
#include "cli/output_guard.h"

#include <algorithm>

#include "cli/cli_fixture.h"

namespace quondel::cli {
namespace {

// Checks two things about the pictures of a run: at which steps they fall, asked both by index and
// by step, and whether the last picture may be written to a path. The claims of the second test go
// to one guard in order, since an answer can depend on the claims before it.
TEST(FrameSteps, AreEveryKthStepAndTheLast) {
  const struct {
    std::int64_t steps, every;
    std::vector<std::int64_t> frames;
  } cases[] = {
      {20, 10, {10, 20}}, {25, 10, {10, 20, 25}}, {5, 10, {5}}, {0, 10, {0}}, {7, 0, {7}}, {3, 1, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    const FrameSteps frames{c.steps, c.every};
    std::vector<std::int64_t> listed;
    for (std::uint64_t i = 0; i < frames.count(); ++i) listed.push_back(frames[i]);
    EXPECT_EQ(listed, c.frames) << c.steps << " every " << c.every;
    // Begins before step 0 and ends past the last step: for 25 every 10 it reaches 36, so Holds
    // must refuse 30, a multiple of 10 that the run does not reach.
    for (std::int64_t step = -1; step <= c.steps + c.every + 1; ++step)
      EXPECT_EQ(frames.Holds(step), std::find(c.frames.begin(), c.frames.end(), step) != c.frames.end())
          << c.steps << " every " << c.every << ", step " << step;
  }
}

using OutputGuardTest = CliTest;

TEST_F(OutputGuardTest, TwoLastPicturesNeverShareAFileByAnyPath) {
  fs::create_directory(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  const OutputGuard guard({}, {20, 10});
  EXPECT_EQ(guard.Claim(Path("real/p.png")), std::nullopt);
  EXPECT_EQ(guard.Claim(Path("link/p.png")),
            "is the last picture of another run, so the picture was not written");
  EXPECT_EQ(guard.Claim(Path("real/q.png")), std::nullopt);
  EXPECT_EQ(guard.Claim("/dev/null"), std::nullopt);
  // The null device may be claimed twice, unlike a file, while another device is refused at its
  // first claim.
  EXPECT_EQ(guard.Claim("/dev/null"), std::nullopt);
  EXPECT_EQ(guard.Claim("/dev/zero"), "is a pipe or a device, so the picture was not written");
}

}  // namespace
}  // namespace quondel::cli
