// MergeShares: the rows of every share go into one table through the reader and check
// of --resume; the file is written only once the table holds every run.
#include "cli/share_merge.h"

#include "cli/exit_status.h"
#include "cli/message_line.h"
#include "cli/summary_output.h"

namespace quondel::cli {

int MergeShares(const FamilyPlan& plan, const CommandLine& command) {
  SummaryOutput summary(plan, command);
  for (const std::string& share : command.merge) summary.TakeShare(share);
  const std::uint64_t size = plan.family.size();
  for (std::uint64_t index = 1; index <= size; ++index)
    if (!summary.Has(index))
      throw BadInput("--merge: run " + std::to_string(index) + " (" + plan.family.Run(index).name +
                     ") is in no share: " + std::to_string(size - summary.count()) + " of the family's " +
                     std::to_string(size) + " runs are missing");
  if (const std::optional<std::string> failure = summary.Finish()) {
    PrintLine(stderr, "quondel-run: " + *failure);
    return exit_status::kOutputFailed;
  }
  if (!command.quiet)
    PrintLine(stderr,
              "family: " + std::to_string(size) + " runs from " + std::to_string(command.merge.size()) +
                  (command.merge.size() == 1 ? " share" : " shares") + "; wrote summary " + command.summary);
  return exit_status::kOk;
}

}  // namespace quondel::cli
