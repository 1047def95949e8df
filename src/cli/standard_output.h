// The program's standard output as an output: "-" in place of a file name. Several
// runs' threads may write to it; each write goes out whole, one after the other.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quondel::cli {

// The name that stands for the standard output.
inline constexpr const char* kStandardOutputName = "-";

inline bool IsStandardOutput(const std::string& name) { return name == kStandardOutputName; }

// Writes all of bytes to the standard output. A reader that went away is EPIPE, and
// SIGPIPE, which stops every run. Throws FileError.
void WriteStandardOutput(std::span<const std::uint8_t> bytes);

}  // namespace quondel::cli
