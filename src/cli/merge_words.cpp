// SpreadShares: each word after --merge becomes an option of its own.
#include "cli/merge_words.h"

namespace quondel::cli {

std::vector<std::string> SpreadShares(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  bool shares = false, options = true, none = false;  // none: --merge with no share yet
  const auto end_shares = [&] {
    // An empty share, which the options' reader refuses by name.
    if (none) out.push_back("--merge=");
    shares = none = false;
  };
  for (const std::string& a : arguments) {
    if (options && a == "--") options = false;
    if (shares && options && !a.empty() && a.front() != '-') {
      out.push_back("--merge=" + a);
      none = false;
      continue;
    }
    end_shares();
    if (options && a == "--merge")
      shares = none = true;
    else
      out.push_back(a);
  }
  end_shares();
  return out;
}

}  // namespace quondel::cli
