// --merge: the summaries of a family's shares (--part) put together into the summary of
// the whole family, as if it had run in one piece.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/family_plan.h"

namespace quondel::cli {

// Reads every share of command.merge, each checked as --resume checks a summary, and
// writes the family's summary once no run is missing: in the family's order, each row
// as its share holds it (in the summary's own format). Throws BadInput on the first
// problem, before anything is written. The exit status.
int MergeShares(const FamilyPlan& plan, const CommandLine& command);

}  // namespace quondel::cli
