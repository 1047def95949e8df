// CheckOutputs: each name's file hashed, the hashes sorted, and only the names of a
// hash met twice looked at again, to confirm and to tell them.
#include "cli/output_check.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "cli/file_identity.h"
#include "cli/sheet_store.h"
#include "cli/standard_output.h"
#include "common/errors.h"
#include "common/file_bytes.h"
#include "common/file_lock.h"

namespace quondel::cli {

namespace {

constexpr std::string_view kStepField = "{step}";
constexpr std::uint64_t kInputBit = 1;

struct Input {
  FileKey key;
  std::string what;  // "the scenario x.elec,", as the message puts it
};

struct OutputPattern {
  const char* option;
  const std::string* pattern;
  bool frames;  // one name for each picture step
};

class OutputCheck {
 public:
  OutputCheck(const CommandLine& command, const FamilyPlan& plan) : command_(command), plan_(plan) {
    for (const Scenario& s : plan.scenarios)
      if (s.kind == ScenarioKind::File) {
        // A snapshot's label is its archive's name with "@STEP".
        const std::string file = s.archived ? s.label.substr(0, s.label.rfind('@')) : s.label;
        AddInput(ReachOf(file), "the scenario " + file + ",");
      }
    // A list read from the standard input may be a file all the same.
    const std::string& list = command.scenario_list;
    if (IsStandardOutput(list))
      AddInput(ReachOf("/dev/stdin"), "the --scenarios list, the standard input,");
    else if (!list.empty())
      AddInput(ReachOf(list), "the --scenarios list " + list + ",");
    for (const std::string& share : command.merge) AddInput(ReachOf(share), "the share " + share + ",");
    const FrameSteps frames{command.settings.steps, command.picture_every};
    for (const auto& [option, pattern] : {std::pair{"picture", &plan.patterns.picture},
                                          {"trace", &plan.patterns.trace},
                                          {"save", &plan.patterns.save},
                                          {"archive", &plan.patterns.archive}}) {
      if (pattern->empty() || IsStandardOutput(*pattern)) continue;
      const bool fixed = pattern->find('{') == std::string::npos;
      if (fixed && IsNullDevice(*pattern)) continue;
      const bool has_frames = *option == 'p' && pattern->find(kStepField) != std::string::npos;
      runs_.push_back({option, pattern, has_frames});
      needs_name_ = needs_name_ || pattern->find("{name}") != std::string::npos;
      per_run_ += has_frames ? frames.count() : 1;
      guard_frames_ = guard_frames_ || has_frames;
    }
    if (!command.summary.empty() && !IsStandardOutput(command.summary)) fixed_ += 3;
    if (!command.sheet.empty()) ++fixed_;
    if (!command.map.empty()) ++fixed_;
  }

  std::shared_ptr<const OutputGuard> Run() {
    CheckCount();
    std::vector<std::uint64_t> hashes;
    hashes.reserve(inputs_.size() + fixed_ + plan_.family.size() * per_run_);
    for (const Input& input : inputs_) hashes.push_back(input.key.Hash() | kInputBit);
    std::optional<std::string> problem;  // the first output that may not be written
    FileIdentities identities;
    ForEachOutput([&](const char* option, const std::string& name, std::uint64_t index) {
      const FileReach reach = identities.Of(name);
      if (Refuse(option, name, reach.reach)) return;
      if (reach.reach == Reach::File) hashes.push_back(reach.key.Hash() & ~kInputBit);
      // The summary's companions follow the summary's own way of writing (in place where
      // the folder takes no new file): only the summary's writability is told.
      const bool companion =
          index == 0 && name != command_.summary && name != command_.sheet && name != command_.map;
      if (!problem && !companion)
        if (const auto why = Unwritable(identities, name, reach))
          problem = "--" + std::string(option) + " " + name + ": " + *why;
    });
    std::sort(hashes.begin(), hashes.end());
    if (const std::vector<std::uint64_t> suspects = Suspects(hashes); !suspects.empty()) Confirm(suspects);
    if (problem) throw BadInput(*problem);
    if (!guard_frames_) return nullptr;
    return std::make_shared<const OutputGuard>(std::move(hashes),
                                               FrameSteps{command_.settings.steps, command_.picture_every});
  }

 private:
  void AddInput(const FileReach& reach, std::string what) {
    if (reach.reach == Reach::File) inputs_.push_back({reach.key, std::move(what)});
  }

  void CheckCount() const {
    const std::uint64_t runs = plan_.family.size();
    const std::uint64_t most = kMostNamesChecked - std::min(kMostNamesChecked, inputs_.size() + fixed_);
    if (runs == 0 || per_run_ == 0 || per_run_ <= most / runs) return;
    const FrameSteps frames{command_.settings.steps, command_.picture_every};
    const bool many_frames = runs_.front().frames && frames.count() > 1;
    throw BadInput("the " + std::to_string(runs) + (runs == 1 ? " run" : " runs") + " would write " +
                   (per_run_ <= std::numeric_limits<std::uint64_t>::max() / runs
                        ? std::to_string(runs * per_run_)
                        : "more than " + std::to_string(std::numeric_limits<std::uint64_t>::max())) +
                   " files" + (many_frames ? " (" + std::to_string(frames.count()) + " pictures each)" : "") +
                   "; at most " + std::to_string(kMostNamesChecked) +
                   " names are checked before a run starts" +
                   (many_frames ? ": give a larger --picture-every" : ""));
  }

  // Calls visit(option, name, index) for every output, in the order of the command's
  // messages: the summary, the sheet, then each run's pictures, trace and state. index
  // is the run's, 0 for an output of the whole family.
  template <typename Visit>
  void ForEachOutput(Visit&& visit) const {
    if (!command_.summary.empty() && !IsStandardOutput(command_.summary)) {
      visit("summary", command_.summary, 0);
      // The files a summary keeps beside it: its lock, and the pictures of a sheet.
      if (!IsNullDevice(command_.summary)) {
        visit("summary", FileLock::LockFileOf(command_.summary), 0);
        if (!command_.sheet.empty()) visit("summary", SheetStoreName(command_.summary), 0);
      }
    }
    if (!command_.sheet.empty()) visit("sheet", command_.sheet, 0);
    if (!command_.map.empty()) visit("map", command_.map, 0);
    if (runs_.empty()) return;
    const FrameSteps frames{command_.settings.steps, command_.picture_every};
    for (std::uint64_t index = 1; index <= plan_.family.size(); ++index) {
      const std::string file_name = needs_name_ ? plan_.family.Run(index).file_name : std::string();
      for (const OutputPattern& o : runs_) {
        const std::string name = OutputName(*o.pattern, file_name, index);
        if (!o.frames) {
          visit(o.option, name, index);
          continue;
        }
        for (std::uint64_t i = 0; i < frames.count(); ++i) visit(o.option, StepName(name, frames[i]), index);
      }
    }
  }

  // Throws for an output that goes nowhere an output may go; true for one that is
  // no file of its own.
  bool Refuse(const char* option, const std::string& name, Reach reach) const {
    const auto given = [&] { return "--" + std::string(option) + " " + name; };
    const bool streams = std::string_view(option) == "trace";
    switch (reach) {
      case Reach::File:
      case Reach::Folder: return false;
      case Reach::NullDevice: return true;
      case Reach::StandardOutput:
        if (!streams)
          throw BadInput(given() + ": is the standard output, which only --trace and --summary - write to");
        if (IsStandardOutput(command_.summary))
          throw BadInput("--summary - and " + given() + ": both would write to the standard output");
        return true;
      case Reach::Special:
        throw BadInput(
            given() + ": is a pipe or a device: give a file, /dev/null" +
            (streams || std::string_view(option) == "summary" ? ", or - for the standard output" : ""));
    }
    return true;
  }

  // Why name may not be written, if it may not: a new file's folder tried once, an
  // existing file opened for writing, anything else tried as it will be replaced.
  static std::optional<std::string> Unwritable(FileIdentities& identities, const std::string& name,
                                               const FileReach& reach) {
    try {
      if (reach.reach == Reach::File && !reach.exists && BaseName(name).size() > NAME_MAX)
        throw FileError::FromErrno(ENAMETOOLONG);
      if (reach.reach == Reach::File && reach.by_folder && !identities.FirstOfItsKind(name, false))
        return std::nullopt;
      if (reach.reach == Reach::File && reach.exists && !identities.FirstOfItsKind(name, true)) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) throw FileError::FromErrno(errno);
        ::close(fd);
        return std::nullopt;
      }
      // Replacing the file now, and giving up at once, tells whether it may be
      // replaced at the end, and leaves it as it was.
      FileReplacement probe(name);
    } catch (const FileError& e) {
      return e.what();
    }
    return std::nullopt;
  }

  // The hashes met by an output and by an input or another output.
  static std::vector<std::uint64_t> Suspects(const std::vector<std::uint64_t>& hashes) {
    std::vector<std::uint64_t> suspects;
    for (std::size_t i = 0; i < hashes.size();) {
      const std::uint64_t group = hashes[i] & ~kInputBit;
      std::size_t outputs = 0, end = i;
      for (; end < hashes.size() && (hashes[end] & ~kInputBit) == group; ++end)
        outputs += !(hashes[end] & kInputBit);
      if (outputs > 0 && end - i > 1) suspects.push_back(group);
      i = end;
    }
    return suspects;
  }

  // The names of the suspect hashes, rebuilt: the first output that reaches an input,
  // or the file of an output before it, is bad input.
  void Confirm(const std::vector<std::uint64_t>& suspects) const {
    const auto suspect = [&](const FileKey& key) {
      return std::binary_search(suspects.begin(), suspects.end(), key.Hash() & ~kInputBit);
    };
    std::unordered_multimap<std::uint64_t, std::pair<FileKey, std::string>> writers;
    FileIdentities identities;
    ForEachOutput([&](const char* option, const std::string& name, std::uint64_t index) {
      const FileReach reach = identities.Of(name);
      if (reach.reach != Reach::File || !suspect(reach.key)) return;
      for (const Input& input : inputs_)
        if (input.key == reach.key)
          throw BadInput("--" + std::string(option) + " " + name + ": is " + input.what +
                         " which no run writes over");
      const std::string writer =
          "--" + std::string(option) + " " + name + (index ? " of " + RunLabel(PlanRun(plan_, index)) : "");
      const std::uint64_t hash = reach.key.Hash();
      for (auto [it, end] = writers.equal_range(hash); it != end; ++it)
        if (it->second.first == reach.key)
          throw BadInput("one file written twice: " + it->second.second + " and " + writer);
      writers.emplace(hash, std::pair{reach.key, writer});
    });
  }

  const CommandLine& command_;
  const FamilyPlan& plan_;
  std::vector<Input> inputs_;
  std::vector<OutputPattern> runs_;
  bool needs_name_ = false, guard_frames_ = false;
  std::uint64_t per_run_ = 0, fixed_ = 0;
};

}  // namespace

std::shared_ptr<const OutputGuard> CheckOutputs(const CommandLine& command, const FamilyPlan& plan) {
  for (const auto& [option, name] : {std::pair{"trace", &command.outputs.trace},
                                     {"save", &command.outputs.save},
                                     {"archive", &command.outputs.archive},
                                     {"summary", &command.summary},
                                     {"sheet", &command.sheet},
                                     {"map", &command.map}})
    if (name->find(kStepField) != std::string::npos)
      throw BadInput("--" + std::string(option) + " " + *name +
                     ": only the names of --picture take {step}, the step of each picture");
  return OutputCheck(command, plan).Run();
}

}  // namespace quondel::cli
