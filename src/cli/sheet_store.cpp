// The sheet's store: a header with the version, then each picture run-length coded,
// every number little-endian; read back with every length checked against the file.
#include "cli/sheet_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "common/errors.h"
#include "common/file_bytes.h"
#include "common/file_descriptor.h"
#include "common/version.h"

namespace quondel::cli {

namespace {

// Turns a sheet's pictures into the bytes of a store and reads them back. SheetStoreBytes and
// ReadSheetStore mirror each other field by field: the magic, the version, the count, then for
// each picture its index, row hash, two texts, number of pieces and the pieces. A change to one
// needs the same change in the other. Both keep to the limits below, so what the writer cuts to
// size the reader accepts. Reading goes through Reader, which tests each length before it moves
// on. Comparing a stored hash with the summary's row is left to the caller.
constexpr std::string_view kMagic = "quondel-run sheet\n";
constexpr std::size_t kPixels = static_cast<std::size_t>(kThumbWidth) * kThumbHeight;
constexpr std::uint32_t kMostText = 1 << 16;
// Must stay equal to the size of the palette in sheet.cpp, which these colour bytes index.
constexpr std::uint8_t kColours = 5;  // black and the taons' four
// The most bytes a store can hold: every run of the largest sheet, each pixel a run
// of its own, and its two lines of text as long as they can be.
constexpr std::uint64_t kMostStoreBytes = 1024 + kMostSheetRuns * (32 + 2 * kMostText + 5 * kPixels);

// Lowest byte first, and anything above the given bytes is dropped: 300 in 4 bytes is 44, 1, 0, 0.
void Put(std::vector<std::uint8_t>& out, std::uint64_t n, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
}
void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
  Put(out, text.size(), 4);
  out.insert(out.end(), text.begin(), text.end());
}

// Reads forward through a string it refers to but does not own, so the string must outlive it. A
// read past the end throws std::invalid_argument.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  std::uint64_t Number(int size) {
    Need(static_cast<std::size_t>(size));
    std::uint64_t n = 0;
    // The cast to an unsigned byte comes first: where char is signed, a byte from 128 up would
    // otherwise fill the higher bits with ones.
    for (int i = 0; i < size; ++i) n |= std::uint64_t{static_cast<std::uint8_t>(bytes_[at_++])} << (8 * i);
    return n;
  }
  std::string Text() {
    const std::uint64_t size = Number(4);
    if (size > kMostText) throw std::invalid_argument("a text too long");
    Need(size);
    std::string text = bytes_.substr(at_, size);
    at_ += size;
    return text;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  void Need(std::uint64_t size) {
    // at_ never passes the size, so the subtraction cannot wrap, while at_ + size could.
    if (size > bytes_.size() - at_) throw std::invalid_argument("cut short");
  }
  const std::string& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

// For a target out/a.csv this gives out/.a.csv.sheet. The name is built from the replacement
// target, not from the path as given.
std::string SheetStoreName(const std::string& summary) {
  const std::filesystem::path target(ReplacementTarget(summary));
  return (target.parent_path() / ("." + target.filename().string() + ".sheet")).string();
}

// FNV-1a in 64 bits, the product wrapping. The cast makes the hash the same whether char is signed
// or not. Stored hashes are compared across runs of the program, so another formula would match
// none of them.
std::uint64_t RowHash(std::string_view row_text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : row_text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

std::vector<std::uint8_t> SheetStoreBytes(
    const Sheet& sheet, const std::function<std::optional<std::uint64_t>(std::uint64_t)>& row_hash) {
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  PutText(out, kVersion);
  // Built apart from out, because the count stands before the entries and is known only once the
  // runs without a hash or a full picture have been skipped.
  std::vector<std::uint8_t> entries;
  std::uint64_t count = 0;
  for (const auto& [index, entry] : sheet.runs()) {
    const std::optional<std::uint64_t> hash = row_hash(index);
    if (!hash || entry.thumbnail.size() != kPixels) continue;
    ++count;
    Put(entries, index, 8);
    Put(entries, *hash, 8);
    PutText(entries, entry.name.substr(0, kMostText));
    PutText(entries, entry.end.substr(0, kMostText));
    std::vector<std::uint8_t> runs;
    std::uint64_t pieces = 0;
    for (std::size_t at = 0; at < kPixels;) {
      // A piece is a 4-byte length and a colour byte, and may go on over the end of a line: pixels
      // 0 0 0 2 2 become (3, 0) and (2, 2).
      std::size_t length = 1;
      while (at + length < kPixels && entry.thumbnail[at + length] == entry.thumbnail[at]) ++length;
      Put(runs, length, 4);
      runs.push_back(entry.thumbnail[at]);
      ++pieces;
      at += length;
    }
    Put(entries, pieces, 4);
    entries.insert(entries.end(), runs.begin(), runs.end());
  }
  Put(out, count, 4);
  out.insert(out.end(), entries.begin(), entries.end());
  return out;
}

std::optional<std::vector<StoredPicture>> ReadSheetStore(const std::string& path) {
  // Not waiting on a named pipe, and never reading more than a store can hold.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) {
    // A missing store is an ordinary case, told apart from one that cannot be read.
    if (errno == ENOENT) return std::nullopt;
    throw FileError::FromErrno(errno);
  }
  struct stat st;
  // Asks the open descriptor, not the path, so the file tested is the file read.
  if (::fstat(file.get(), &st) != 0) throw FileError::FromErrno(errno);
  if (!S_ISREG(st.st_mode)) throw std::invalid_argument("not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > kMostStoreBytes) throw std::invalid_argument("too long");
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError::FromErrno(errno);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Tested again while reading, as the file may grow after fstat.
    if (bytes.size() > kMostStoreBytes) throw std::invalid_argument("too long");
  }
  if (!bytes.starts_with(kMagic)) throw std::invalid_argument("not a store of pictures");
  const std::string body = bytes.substr(kMagic.size());
  Reader in(body);
  // Before any other field, since another version may lay them out differently.
  if (in.Text() != kVersion) throw std::invalid_argument("of another version");
  const std::uint64_t count = in.Number(4);
  if (count > kMostSheetRuns) throw std::invalid_argument("too many pictures");
  std::vector<StoredPicture> pictures;
  for (std::uint64_t i = 0; i < count; ++i) {
    StoredPicture p;
    p.index = in.Number(8);
    p.row_hash = in.Number(8);
    p.entry.name = in.Text();
    p.entry.end = in.Text();
    const std::uint64_t pieces = in.Number(4);
    // Each piece holds at least one pixel, so a picture cannot have more pieces than pixels.
    if (pieces > kPixels) throw std::invalid_argument("a picture of another size");
    for (std::uint64_t k = 0; k < pieces; ++k) {
      const std::uint64_t length = in.Number(4);
      const std::uint64_t colour = in.Number(1);
      // The length is held to the pixels still missing before the insert, so a false length cannot
      // make the picture grow past kPixels.
      if (length == 0 || length > kPixels - p.entry.thumbnail.size() || colour >= kColours)
        throw std::invalid_argument("a picture of another size");
      p.entry.thumbnail.insert(p.entry.thumbnail.end(), length, static_cast<std::uint8_t>(colour));
    }
    // The pieces may also end too early, which the test in the loop does not see.
    if (p.entry.thumbnail.size() != kPixels) throw std::invalid_argument("a picture of another size");
    pictures.push_back(std::move(p));
  }
  if (!in.AtEnd()) throw std::invalid_argument("bytes after the pictures");
  return pictures;
}

}  // namespace quondel::cli
