// The archive's bytes, its checks and its appends. Every snapshot has the same size, so
// the place of snapshot i is arithmetic, and the count is the file's size.
#include "state/run_archive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>

#include "common/crc32.h"

namespace quondel {

namespace {

// Stores a run as a header followed by snapshots of equal size, each closed by a checksum, and
// reads it back by index or by step. The encoding functions turn values into byte arrays, the file
// functions move those arrays at computed offsets, and the two classes build on both.
// ArchiveWriter locks the file, compares the header with its own settings and cuts off a torn tail
// before the first append. RunArchive takes no lock and counts the snapshots once, on opening.
// Steps rise from one snapshot to the next, and the search by step depends on it.
constexpr std::array<std::uint8_t, 16> kMagic = {'Q', 'u', 'o', 'n', 'd', 'e', 'l', ' ',
                                                 'a', 'r', 'c', 'h', 'i', 'v', 'e', '\n'};
// Header: magic, version, the two sizes, the settings, zeros, the checksum.
constexpr std::size_t kVersionAt = 16, kHeaderSizeAt = 20, kSnapshotSizeAt = 24, kHeaderSettingsAt = 28,
                      kHeaderCrcAt = 60;
// Snapshot: step, record, settings, zeros, the checksum.
constexpr std::size_t kRecordAt = 8, kSnapshotSettingsAt = 584, kSnapshotCrcAt = 600;
// Four settings of one byte each, then the time step in its extended form.
constexpr std::size_t kSettingsBytes = 4 + kExtendedBytes;
// These checks tie the offsets to the declared sizes: the settings must end before the checksum,
// and the checksum must be the last four bytes. A field moved or widened without its neighbours
// fails to compile.
static_assert(kHeaderSettingsAt + kSettingsBytes <= kHeaderCrcAt && kHeaderCrcAt + 4 == kArchiveHeaderSize);
static_assert(kRecordAt + kTaonRecordSize == kSnapshotSettingsAt);
static_assert(kSnapshotSettingsAt + kSettingsBytes <= kSnapshotCrcAt &&
              kSnapshotCrcAt + 4 == kArchiveSnapshotSize);

using Header = std::array<std::uint8_t, kArchiveHeaderSize>;
using SnapshotBytes = std::array<std::uint8_t, kArchiveSnapshotSize>;

// Lowest byte first whatever the machine's own order, so archives can move between machines:
// 0x01020304 is stored as 04 03 02 01.
void PutU32(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* in) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{in[i]} << (8 * i);
  return v;
}
// The shifts work on the unsigned form, which keeps the bit pattern of a negative number; GetI64
// turns it back.
void PutI64(std::uint8_t* out, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
std::int64_t GetI64(const std::uint8_t* in) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= std::uint64_t{in[i]} << (8 * i);
  return static_cast<std::int64_t>(u);
}

// The numbers users know: the structure 0 (the table of data) or 1 to 9, the law 0 to
// 3 (E, PE, PES, PESE), the brake 1 to 5, the scale 1 to 7.
void PutSettings(std::uint8_t* out, const ArchiveSettings& s) {
  out[0] = static_cast<std::uint8_t>(s.structure);
  out[1] = static_cast<std::uint8_t>(s.law);
  out[2] = static_cast<std::uint8_t>(static_cast<int>(s.brake) + 1);
  out[3] = static_cast<std::uint8_t>(static_cast<int>(s.scale) + 1);
  ExtendedToBytes(s.time_step, out + 4);
}
// The ranges are checked on the raw bytes before the casts, so a damaged byte never becomes a
// setting without a name. Brake and scale are stored from 1 and held from 0: a stored brake of 5
// becomes 4. The time step is taken as it is.
std::optional<ArchiveSettings> GetSettings(const std::uint8_t* in) {
  if (in[0] > 9 || in[1] > 3 || in[2] < 1 || in[2] > 5 || in[3] < 1 || in[3] > 7) return std::nullopt;
  return ArchiveSettings{static_cast<Structure>(in[0]), static_cast<LawForm>(in[1]),
                         static_cast<Brake>(in[2] - 1), static_cast<Scale>(in[3] - 1),
                         ExtendedFromBytes(in + 4)};
}

// Covers only the bytes before end, where the checksum's own field begins, so the same call serves
// for writing and for checking. end must not exceed N.
template <std::size_t N>
std::uint32_t CrcBefore(const std::array<std::uint8_t, N>& bytes, std::size_t end) {
  return Crc32(std::span<const std::uint8_t>(bytes.data(), end));
}

Header EncodeHeader(const ArchiveSettings& settings) {
  // Starting from zeros gives the unused bytes a fixed value; they count in the checksum too. The
  // checksum must be put in last, after every field it covers.
  Header h{};
  std::memcpy(h.data(), kMagic.data(), kMagic.size());
  PutU32(h.data() + kVersionAt, kArchiveVersion);
  PutU32(h.data() + kHeaderSizeAt, kArchiveHeaderSize);
  PutU32(h.data() + kSnapshotSizeAt, kArchiveSnapshotSize);
  PutSettings(h.data() + kHeaderSettingsAt, settings);
  PutU32(h.data() + kHeaderCrcAt, CrcBefore(h, kHeaderCrcAt));
  return h;
}

SnapshotBytes EncodeSnapshot(std::int64_t step, const TaonRecordBytes& record,
                             const ArchiveSettings& settings) {
  SnapshotBytes b{};
  PutI64(b.data(), step);
  std::memcpy(b.data() + kRecordAt, record.data(), record.size());
  PutSettings(b.data() + kSnapshotSettingsAt, settings);
  PutU32(b.data() + kSnapshotCrcAt, CrcBefore(b, kSnapshotCrcAt));
  return b;
}

// The snapshot, if its checksum holds and its values are ones a writer writes.
std::optional<ArchiveSnapshot> DecodeSnapshot(const SnapshotBytes& b) {
  // The checksum comes first, so the fields are interpreted only when the bytes are the ones
  // written.
  if (GetU32(b.data() + kSnapshotCrcAt) != CrcBefore(b, kSnapshotCrcAt)) return std::nullopt;
  const std::optional<ArchiveSettings> settings = GetSettings(b.data() + kSnapshotSettingsAt);
  const std::int64_t step = GetI64(b.data());
  if (!settings || step < 0) return std::nullopt;
  ArchiveSnapshot s;
  s.step = step;
  std::memcpy(s.record.data(), b.data() + kRecordAt, s.record.size());
  s.settings = *settings;
  return s;
}

// Reads up to size bytes at offset; fewer only at the end of the file.
std::size_t ReadAt(int fd, std::uint8_t* out, std::size_t size, std::int64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    // pread takes its own offset and leaves the descriptor's position alone, so reads can come in
    // any order. It may return less than asked, hence the loop.
    const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError::FromErrno(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// With a header of 64 bytes and snapshots of 604, snapshot 2 starts at 64 + 2 * 604 = 1272.
std::int64_t SnapshotOffset(std::int64_t index) {
  return static_cast<std::int64_t>(kArchiveHeaderSize) +
         index * static_cast<std::int64_t>(kArchiveSnapshotSize);
}

std::optional<ArchiveSnapshot> ReadSnapshot(int fd, std::int64_t index) {
  SnapshotBytes b;
  // A snapshot cut short and one that fails its checks both give an empty result; an error of the
  // disk is thrown instead, so it is not taken for a torn snapshot.
  if (ReadAt(fd, b.data(), b.size(), SnapshotOffset(index)) != b.size()) return std::nullopt;
  return DecodeSnapshot(b);
}

std::int64_t FileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) throw FileError::FromErrno(errno);
  if (S_ISDIR(st.st_mode)) throw ArchiveError(ArchiveProblem::NotAFile, "it is a folder, not an archive");
  if (!S_ISREG(st.st_mode))
    throw ArchiveError(ArchiveProblem::NotAFile, "it is a device or a pipe, not an archive");
  return st.st_size;
}

// The settings of the header at the start of a file of size bytes.
ArchiveSettings ReadHeader(int fd, std::int64_t size) {
  if (size == 0) throw ArchiveError(ArchiveProblem::NotAnArchive, "it is empty, not a Quondel archive");
  Header h{};
  const std::size_t got = ReadAt(fd, h.data(), h.size(), 0);
  // Only the bytes present are compared, so a file cut inside the magic is reported as a header
  // cut short, while a short file of another kind is still refused as no archive.
  const std::size_t compared = std::min(got, kMagic.size());
  if (std::memcmp(h.data(), kMagic.data(), compared) != 0)
    throw ArchiveError(ArchiveProblem::NotAnArchive, "it is not a Quondel archive");
  if (got < h.size())
    throw ArchiveError(ArchiveProblem::DamagedHeader, "its header is cut short: " + std::to_string(got) +
                                                          " of " + std::to_string(h.size()) + " bytes");
  const std::uint32_t version = GetU32(h.data() + kVersionAt);
  // The version is tested before the checksum and the sizes, since another version may place or
  // count these differently, and the reader should then hear of the version rather than of damage.
  if (version != kArchiveVersion)
    throw ArchiveError(ArchiveProblem::OtherVersion,
                       "it is an archive of format version " + std::to_string(version) +
                           "; this program reads version " + std::to_string(kArchiveVersion));
  const std::optional<ArchiveSettings> settings = GetSettings(h.data() + kHeaderSettingsAt);
  if (GetU32(h.data() + kHeaderCrcAt) != CrcBefore(h, kHeaderCrcAt) || !settings ||
      GetU32(h.data() + kHeaderSizeAt) != kArchiveHeaderSize ||
      GetU32(h.data() + kSnapshotSizeAt) != kArchiveSnapshotSize)
    throw ArchiveError(ArchiveProblem::DamagedHeader, "its header is damaged: its checksum does not match");
  return *settings;
}

struct Extent {
  std::int64_t count;    // whole snapshots
  std::int64_t skipped;  // the bytes after them
};

// A run writes snapshots one at a time, so only the last can be torn: the bytes beyond
// the last whole size, or a last snapshot whose checksum fails.
Extent WholeSnapshots(int fd, std::int64_t size) {
  // ReadHeader must have succeeded first, which means the size is at least the header's and the
  // body is not negative. A file of 1500 bytes has a body of 1436: two snapshots and 228 bytes
  // over.
  const std::int64_t body = size - static_cast<std::int64_t>(kArchiveHeaderSize);
  Extent e{body / static_cast<std::int64_t>(kArchiveSnapshotSize),
           body % static_cast<std::int64_t>(kArchiveSnapshotSize)};
  // Only the last snapshot is read here, which keeps opening quick for a long archive. If it fails
  // in the example of 1500 bytes, one snapshot is left and 228 + 604 = 832 bytes are skipped.
  if (e.count > 0 && !ReadSnapshot(fd, e.count - 1)) {
    --e.count;
    e.skipped += kArchiveSnapshotSize;
  }
  return e;
}

std::string Plural(std::int64_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Syncing a file does not by itself make its name in the folder durable, so a newly made archive
// could be missing after a power cut without this.
void SyncFolderOf(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path; its folder is the current one.
  if (folder.empty()) folder = ".";
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir || ::fsync(dir.get()) != 0) throw FileError::FromErrno(errno);
}

void SyncData(int fd) {
  while (::fdatasync(fd) != 0)
    if (errno != EINTR) throw FileError::FromErrno(errno);
}

// Writes bytes at offset; on a failure the file is cut back to offset and the error
// thrown, so that nothing of them stays.
void WriteWholeAt(int fd, std::span<const std::uint8_t> bytes, std::int64_t offset) {
  std::size_t done = 0;
  try {
    while (done < bytes.size()) {
      const ssize_t n =
          ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileError::FromErrno(errno);
      }
      // A write that makes no progress is taken as a full disk; going on would loop without end.
      if (n == 0) throw FileError(file_code::kDiskFull);
      done += static_cast<std::size_t>(n);
    }
    SyncData(fd);
  } catch (...) {
    // The cut removes everything from offset on, so offset must be the end of the content to keep.
    // Its own failure is not reported, because the first error is the one the caller needs.
    if (::ftruncate(fd, static_cast<off_t>(offset)) == 0) ::fdatasync(fd);
    throw;
  }
}

FileDescriptor OpenForAppending(const std::string& path, bool& made) {
  // O_NONBLOCK keeps the opening of a pipe from waiting for its other end; FileSize refuses such a
  // file afterwards.
  constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // O_EXCL makes the call fail on an existing file, so success proves that this call made it.
    // The second open, without O_CREAT, takes the existing one.
    FileDescriptor fd(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666));
    if (fd) {
      made = true;
      return fd;
    }
    if (errno != EEXIST) break;
    fd = FileDescriptor(::open(path.c_str(), kFlags));
    if (fd) {
      made = false;
      return fd;
    }
    if (errno != ENOENT) break;  // removed in between: make it
  }
  if (errno == EISDIR) throw ArchiveError(ArchiveProblem::NotAFile, "it is a folder, not an archive");
  throw FileError::FromErrno(errno);
}

}  // namespace

// Gives one setting even when several differ, in this fixed order; the writer names it in its
// refusal.
std::optional<ArchiveSetting> FirstDifference(const ArchiveSettings& a, const ArchiveSettings& b) {
  if (a.structure != b.structure) return ArchiveSetting::Structure;
  if (a.law != b.law) return ArchiveSetting::Law;
  if (a.brake != b.brake) return ArchiveSetting::Brake;
  if (a.scale != b.scale) return ArchiveSetting::Scale;
  if (!SameBits(a.time_step, b.time_step)) return ArchiveSetting::TimeStep;
  return std::nullopt;
}

std::string ArchiveSettingWord(ArchiveSetting setting) {
  switch (setting) {
    case ArchiveSetting::Structure: return "structure";
    case ArchiveSetting::Law: return "law";
    case ArchiveSetting::Brake: return "brake";
    case ArchiveSetting::Scale: return "scale";
    case ArchiveSetting::TimeStep: return "time step";
  }
  return "setting";
}

std::string SkippedTailNote(std::int64_t bytes) {
  return "its last " + Plural(bytes, "byte") + " held no whole snapshot and " +
         (bytes == 1 ? "was" : "were") + " skipped";
}

RunArchive::RunArchive(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {
  if (!fd_) throw FileError::FromErrno(errno);
  // The order matters: FileSize refuses anything but a regular file, ReadHeader proves the format,
  // and only then can the snapshots be counted. The count stays as found here, so snapshots
  // appended later are not seen.
  const std::int64_t size = FileSize(fd_.get());
  settings_ = ReadHeader(fd_.get(), size);
  const Extent e = WholeSnapshots(fd_.get(), size);
  count_ = e.count;
  skipped_ = e.skipped;
}

ArchiveSnapshot RunArchive::At(std::int64_t index) const {
  // A negative index counts from the end: with 5 snapshots -1 is 4 and -5 is 0, while -6 gives -1
  // and is refused. The message shows the index as the caller gave it.
  const std::int64_t i = index < 0 ? index + count_ : index;
  if (i < 0 || i >= count_)
    throw ArchiveError(ArchiveProblem::NoSuchSnapshot, "it holds " + Plural(count_, "snapshot") +
                                                           ": there is no snapshot " + std::to_string(index));
  std::optional<ArchiveSnapshot> s = ReadSnapshot(fd_.get(), i);
  if (!s)
    throw ArchiveError(ArchiveProblem::DamagedSnapshot,
                       "its snapshot " + std::to_string(i) + " is damaged: its checksum does not match");
  return *s;
}

// A binary search, right only because Append refuses a step that does not rise. For step 20 among
// 0, 10, 20 and 30 the first look, at index 2, finds it. Each look reads and checks a whole
// snapshot, so a damaged one on the way throws.
std::optional<std::int64_t> RunArchive::IndexOfStep(std::int64_t step) const {
  std::int64_t low = 0, high = count_;  // the index sought is in [low, high)
  while (low < high) {
    const std::int64_t mid = low + (high - low) / 2;
    const std::int64_t at = At(mid).step;
    if (at == step) return mid;
    if (at < step)
      low = mid + 1;
    else
      high = mid;
  }
  return std::nullopt;
}

ArchiveSnapshot RunArchive::AtStep(std::int64_t step) const {
  if (const std::optional<std::int64_t> i = IndexOfStep(step)) return At(*i);
  std::string message = "it holds no snapshot at step " + std::to_string(step);
  // An empty archive has no first or last step to name, and At would throw in place of this
  // message.
  if (count_ > 0)
    message += " (its " + Plural(count_, "snapshot") + " are at steps " + std::to_string(At(0).step) +
               " to " + std::to_string(At(-1).step) + ")";
  throw ArchiveError(ArchiveProblem::NoSuchSnapshot, message);
}

ArchiveWriter::ArchiveWriter(const std::string& path, const ArchiveSettings& settings) : settings_(settings) {
  bool made = false;
  fd_ = OpenForAppending(path, made);
  try {
    FileSize(fd_.get());  // no lock is taken on a device
    // LOCK_NB gives the refusal at once instead of waiting for the other writer to end. The lock
    // belongs to the open file, so it lasts as long as the descriptor is held.
    while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK)
        throw ArchiveError(ArchiveProblem::InUse, "another program is appending to it");
      if (errno != EINTR) throw FileError::FromErrno(errno);
    }
    // Its size once the lock is held: a writer before may have cut a torn tail.
    const std::int64_t size = FileSize(fd_.get());
    // Covers a file just made and an existing empty one alike: both get a header. The folder is
    // synced only for a new name.
    if (size == 0) {
      WriteWholeAt(fd_.get(), EncodeHeader(settings), 0);
      if (made) SyncFolderOf(path);
      return;
    }
    const ArchiveSettings held = ReadHeader(fd_.get(), size);
    // Compared before the tail is cut, so an archive refused for its settings keeps all its bytes.
    if (const std::optional<ArchiveSetting> d = FirstDifference(held, settings))
      throw ArchiveError(ArchiveProblem::OtherSettings,
                         "it holds a run of another " + ArchiveSettingWord(*d) +
                             ": a run appends to an archive only under the archive's settings",
                         d);
    const Extent e = WholeSnapshots(fd_.get(), size);
    count_ = e.count;
    skipped_ = e.skipped;
    // The tail can be longer than one snapshot: of 832 bytes, the next append would cover 604 and
    // leave 228 behind it. Cutting first keeps the file's size in step with the count.
    if (skipped_ > 0) {
      if (::ftruncate(fd_.get(), static_cast<off_t>(SnapshotOffset(count_))) != 0)
        throw FileError::FromErrno(errno);
      SyncData(fd_.get());
    }
    if (count_ > 0) {
      const std::optional<ArchiveSnapshot> last = ReadSnapshot(fd_.get(), count_ - 1);
      last_step_ = last->step;
    }
  } catch (...) {
    if (made) ::unlink(path.c_str());
    throw;
  }
}

void ArchiveWriter::Append(std::int64_t step, const TaonRecordBytes& record) {
  if (step < 0)
    throw ArchiveError(ArchiveProblem::StepNotAfter,
                       "a snapshot's step is 0 or more, not " + std::to_string(step));
  // Equal steps are refused as well, so that a step names one snapshot at most. An archive without
  // a last step takes any step from 0 up.
  if (last_step_ && step <= *last_step_)
    throw ArchiveError(ArchiveProblem::StepNotAfter, "a snapshot at step " + std::to_string(step) +
                                                         " does not come after its last one, at step " +
                                                         std::to_string(*last_step_));
  // The count and the last step move on only after the bytes are synced. When the write throws,
  // both stay as they were, and the same step would go to the same offset again.
  WriteWholeAt(fd_.get(), EncodeSnapshot(step, record, settings_), SnapshotOffset(count_));
  ++count_;
  last_step_ = step;
}

}  // namespace quondel
