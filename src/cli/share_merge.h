// --merge: the summaries of a family's shares (--part) put together into the summary of
// the whole family, as if it had run in one piece.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/family_plan.h"

namespace quondel::cli {

// The arguments with every "--merge A B C" spread to "--merge=A --merge=B --merge=C":
// a shell's pattern (part-*.csv) gives the shares as words after --merge, up to the
// next word that begins with "-" or the end; "--" ends the options there as anywhere.
std::vector<std::string> SpreadShares(const std::vector<std::string>& arguments);

// Reads every share of command.merge, each checked as --resume checks a summary, and
// writes the family's summary once no run is missing: in the family's order, each row
// as its share holds it (in the summary's own format). Throws BadInput on the first
// problem, before anything is written. The exit status.
int MergeShares(const FamilyPlan& plan, const CommandLine& command);

}  // namespace quondel::cli
