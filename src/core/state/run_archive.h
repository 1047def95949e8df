// The archive of a run: one file of the run's snapshots, each a state it can go on from
// bit for bit, appended as the run goes and read back in any order. docs/archive.md
// gives the format byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/choices.h"
#include "common/errors.h"
#include "common/extended.h"
#include "common/file_descriptor.h"
#include "state/taon_table.h"

namespace quondel {

// What shapes a run beyond its state: a run goes on from a snapshot as the run that
// never stopped only under the same settings.
struct ArchiveSettings {
  Structure structure = Structure::TableOfData;
  LawForm law = LawForm::PES;
  Brake brake = Brake::Brake1;
  Scale scale = Scale::Sc3;
  Extended time_step = 0;  // compared bit for bit
};

enum class ArchiveSetting { Structure, Law, Brake, Scale, TimeStep };

// The first setting, in the order of ArchiveSetting, in which a and b differ; none when
// they are the same.
std::optional<ArchiveSetting> FirstDifference(const ArchiveSettings& a, const ArchiveSettings& b);

// "structure", "law", "brake", "scale", "time step".
std::string ArchiveSettingWord(ArchiveSetting setting);

struct ArchiveSnapshot {
  std::int64_t step = 0;  // the steps the run had made
  TaonRecordBytes record{};
  ArchiveSettings settings;
};

enum class ArchiveProblem {
  NotAnArchive,     // no archive header, an empty file included
  OtherVersion,     // an archive of a format version this program does not read
  DamagedHeader,    // the header's checksum or values are wrong
  DamagedSnapshot,  // a snapshot before the last whose checksum or values are wrong
  NoSuchSnapshot,   // an index or a step that the archive does not hold
  OtherSettings,    // an append under settings other than the archive's
  StepNotAfter,     // an append whose step does not come after the last one
  InUse,            // another program is appending to it
  NotAFile,         // a folder, a device or a pipe
};

// A problem of an archive's content or of its use. The message is one line, without the
// file's name, which the front end puts before it.
class ArchiveError : public QuondelError {
 public:
  ArchiveError(ArchiveProblem problem, const std::string& message,
               std::optional<ArchiveSetting> setting = std::nullopt)
      : QuondelError(message), problem_(problem), setting_(setting) {}
  ArchiveProblem problem() const { return problem_; }
  // OtherSettings: the first setting that differs.
  std::optional<ArchiveSetting> setting() const { return setting_; }

 private:
  ArchiveProblem problem_;
  std::optional<ArchiveSetting> setting_;
};

inline constexpr std::uint32_t kArchiveVersion = 1;
inline constexpr std::size_t kArchiveHeaderSize = 64;
inline constexpr std::size_t kArchiveSnapshotSize = 604;

// The note for a torn or damaged last snapshot that was skipped: "its last 12 bytes
// hold no whole snapshot and were skipped".
std::string SkippedTailNote(std::int64_t bytes);

// An archive opened for reading. It holds the file open and three numbers, however many
// snapshots there are: a snapshot is read when it is asked for, and checked then. The
// snapshots are those whole when it was opened.
class RunArchive {
 public:
  // Throws ArchiveError for a file that is no archive, or one of another version or with
  // a damaged header, and FileError when it cannot be read.
  explicit RunArchive(const std::string& path);

  const ArchiveSettings& settings() const { return settings_; }  // the header's
  // The whole snapshots.
  std::int64_t size() const { return count_; }
  // The bytes after the last whole snapshot: a torn or damaged last one, not trusted.
  std::int64_t skipped_bytes() const { return skipped_; }

  // Snapshot index, 0 the first; -1 the last, -size() the first. Throws ArchiveError for
  // an index it does not hold or a damaged snapshot, FileError when it cannot be read.
  ArchiveSnapshot At(std::int64_t index) const;
  // The index of the snapshot at step, found by halving the range of indices (steps
  // increase from one snapshot to the next); none when it holds no snapshot at step.
  std::optional<std::int64_t> IndexOfStep(std::int64_t step) const;
  // The snapshot at step; ArchiveError when it holds none.
  ArchiveSnapshot AtStep(std::int64_t step) const;

 private:
  FileDescriptor fd_;
  ArchiveSettings settings_;
  std::int64_t count_ = 0;
  std::int64_t skipped_ = 0;
};

// An archive opened for appending: a new file, an empty one, or an archive of the same
// settings, which the appends go on after. A snapshot reaches the disk whole before the
// append returns, so after a crash the archive holds every snapshot appended but the one
// under way, if any, whose bytes the next opening skips. One program at a time.
class ArchiveWriter {
 public:
  // Makes the archive, or takes the one there: checks its header and settings before
  // anything changes, then cuts off a torn or damaged last snapshot. Throws ArchiveError
  // (OtherSettings naming the first difference, InUse) and FileError.
  ArchiveWriter(const std::string& path, const ArchiveSettings& settings);

  std::int64_t size() const { return count_; }  // the whole snapshots
  // The step of the last snapshot; none in an archive without one.
  std::optional<std::int64_t> last_step() const { return last_step_; }
  // The bytes cut off when it was opened.
  std::int64_t skipped_bytes() const { return skipped_; }

  // Writes the snapshot at the end in one write and waits until it is on the disk. The
  // step must come after the last one. On a failure the archive is left as it was before
  // (a short write cut off) and the error thrown: FileError, ArchiveError StepNotAfter.
  void Append(std::int64_t step, const TaonRecordBytes& record);

 private:
  FileDescriptor fd_;
  ArchiveSettings settings_;
  std::int64_t count_ = 0;
  std::int64_t skipped_ = 0;
  std::optional<std::int64_t> last_step_;
};

}  // namespace quondel
