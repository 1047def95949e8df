// The words of --merge: a shell's pattern gives the shares as words after the option,
// which the option parser would take for SCENARIOs.
#pragma once

#include <string>
#include <vector>

namespace quondel::cli {

// The arguments with every "--merge A B C" spread to "--merge=A --merge=B --merge=C":
// a shell's pattern (part-*.csv) gives the shares as words after --merge, up to the
// next word that begins with "-" or the end; "--" ends the options there as anywhere.
std::vector<std::string> SpreadShares(const std::vector<std::string>& arguments);

}  // namespace quondel::cli
