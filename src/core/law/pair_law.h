// Which law a pair follows: by the checked structure, and under the table of data by
// the checked function.
#pragma once

#include "common/choices.h"

namespace quondel {

// The law of the pair whose source is taon i. Under System1 and System5 the pairs with
// taon 7 as their source follow PE; every other System follows PES.
LawForm PairLaw(Structure structure, LawForm function, int source);

}  // namespace quondel
