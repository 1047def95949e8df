// quondel-run as a whole: the command line parsed and checked, the runs side by side,
// what they leave on stderr, and the exit status.
#pragma once

#include <QStringList>

namespace quondel::cli {

// arguments: the program's name, then its arguments. Returns the exit status.
int RunCommandLine(const QStringList& arguments);

}  // namespace quondel::cli
