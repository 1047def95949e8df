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

// The same without the family's command line (no SCENARIO): the family is the one the
// shares tell, by their columns, family_runs and family_key. Every row must be one this
// version writes, of a family of that size, with the same family-wide cells (its
// fingerprint, settings, version)
// as the first row read; every index from 1 to the size in exactly one share; and the
// rows must fall in a family's order of scenarios and values. Throws BadInput on the
// first problem, before anything is written.
int MergeSharesAlone(const CommandLine& command);

}  // namespace quondel::cli
