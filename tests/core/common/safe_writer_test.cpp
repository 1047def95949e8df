// The safe writer's rules, by which every file the program writes replaces an old one:
// modes and owners kept, links followed, devices written into, long names, and the old
// file whole after any failure, also half-way through a write. As root the rules of an
// ordinary user are checked as the user nobody in a child process.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "common/errors.h"
#include "common/file_bytes.h"
#include "temp_folder.h"
#include "test_files.h"

namespace quondel {
namespace {

namespace fs = std::filesystem;
using test::DeepListing;
using test::Listing;
using test::OpenDescriptors;
using test::ReadFile;
using test::WriteFile;

// Serves as both the user id and the group id wherever a test gives a file away or drops root.
constexpr uid_t kNobody = 65534;

bool IsRoot() { return ::geteuid() == 0; }

// Returns a view and copies nothing, so the string must outlive the span. A temporary passed in,
// as in the piece by piece writes below, lives just until the end of the full expression.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The message of the replacement, or "" when it succeeds.
std::string TrySave(const std::string& content, const fs::path& path) {
  // A FileError alone becomes a text. Any other exception goes on to the caller, so it cannot pass
  // for one of the expected messages.
  try {
    ReplaceFileBytes(path.string(), BytesOf(content));
    return "";
  } catch (const FileError& e) {
    return e.what();
  }
}

// Saves as the ordinary user: as nobody in a child process when the tests run as root.
std::string SaveAsUser(const std::string& content, const fs::path& path) {
  // An ordinary user already has the rights under test, so no child is needed and the save runs in
  // the test's own process.
  if (!IsRoot()) return TrySave(content, path);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe";
  // The rights are dropped in a child because a process that has given up root by setuid cannot
  // take it back, and the later rows and tests still need it.
  const pid_t child = ::fork();
  // The child leaves by _exit on its paths here. A plain return would carry a second copy of the
  // test program onwards, running the destructors of the fixture and the remaining tests.
  if (child == 0) {
    ::close(pipe_fds[0]);
    // The order matters: groups first, then the group id, then the user id. After setuid the
    // process may no longer change its groups, and would keep root's group rights while claiming
    // to be nobody.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const std::string message = TrySave(content, path);
    // An empty message writes zero bytes and still counts as complete, so a successful save ends
    // with status 0 and the parent reads "".
    const ssize_t n = ::write(pipe_fds[1], message.data(), message.size());
    ::_exit(n == static_cast<ssize_t>(message.size()) ? 0 : 3);
  }
  ::close(pipe_fds[1]);
  // The parent has closed its own copy of the write end just before. Otherwise the read loop would
  // never see the end of the pipe and would wait forever after the child's exit.
  std::string message;
  char buf[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
    message.append(buf, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  // The child is waited for after the pipe is drained, so it cannot be stuck on a full pipe while
  // the parent waits for its exit.
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that was killed or could not drop its rights may have sent nothing, which would look
  // like a successful save. This text differs from "" and from the expected messages, so the
  // comparison fails.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return message;
}

// A content unlike any old one, in a folder of the test's own.
class SafeWriterTest : public ::testing::Test {
 protected:
  // Lets a FileError through, so a test that expects success fails on it and a test that expects
  // failure catches it itself.
  void Replace(const fs::path& path) { ReplaceFileBytes(path.string(), BytesOf(content_)); }

  // Declared before dir_, which is initialised from it. Members are built in the order of their
  // declaration.
  test::TempFolder folder_{"quondel-writer"};
  fs::path dir_ = folder_.path();
  // 576 + 3 = 579 bytes. The different ending shows a record that was cut short or lost its tail.
  std::string content_ = std::string(576, '\x5A') + "end";
};

// For a replaced file the umask is chosen to give another mode than the expected one: a fresh file
// under 022 would be 0644 and not 0640, and one under 077 would be 0600 and not 0604. A new file
// gets 0666 without the umask's bits: 022 leaves 0644, 027 leaves 0640.
TEST_F(SafeWriterTest, KeepsTheModeOfTheFileItReplacesAndGivesANewOneTheUmasksMode) {
  const struct {
    const char* name;
    std::optional<fs::perms> existing;
    mode_t umask;
    fs::perms expected;
  } cases[] = {
      {"replaces 0640", fs::perms(0640), 022, fs::perms(0640)},
      {"replaces 0604", fs::perms(0604), 077, fs::perms(0604)},
      {"new under 022", std::nullopt, 022, fs::perms(0644)},
      {"new under 027", std::nullopt, 027, fs::perms(0640)},
  };
  const int descriptors = OpenDescriptors();
  for (const auto& c : cases) {
    const fs::path path = dir_ / c.name;
    if (c.existing) {
      // Longer than the 579 new bytes, so an old tail left behind would show in the comparison.
      WriteFile(path, std::string(1000, 'x'));
      fs::permissions(path, *c.existing);
    }
    // The umask belongs to the whole process, so it is put back right after the save, before
    // anything else creates a file.
    const mode_t old_umask = ::umask(c.umask);
    Replace(path.string());
    ::umask(old_umask);
    EXPECT_EQ(fs::status(path).permissions(), c.expected) << c.name;
    EXPECT_EQ(ReadFile(path), content_) << c.name;
  }
  // One entry for each row, since the names differ, so one extra entry is a leftover.
  EXPECT_EQ(DeepListing(dir_).size(), std::size(cases));  // no temporary file left behind
  EXPECT_EQ(OpenDescriptors(), descriptors);              // and no file left open
}

TEST_F(SafeWriterTest, AsRootKeepsTheOwnerOfTheFileItReplaces) {
  if (!IsRoot()) GTEST_SKIP() << "only root can give a file away";
  const fs::path path = dir_ / "theirs.elec";
  WriteFile(path, "old");
  // The file was made by root and is owned by root until here. A replacement that simply took the
  // writer's owner would show uid 0 below.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  Replace(path.string());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
}

// The save must reach the file at the end of the link while the link itself stays a link with the
// same text. A rename onto the link's own name would turn it into a regular file and leave the
// target old.
TEST_F(SafeWriterTest, ThroughALinkReplacesTheFileItPointsTo) {
  fs::create_directory(dir_ / "sub");
  const struct {
    const char* link;
    // A relative target is resolved from the folder of the link, here dir_, and not from the
    // working folder of the test.
    fs::path points_to;  // as the link holds it
    fs::path file;
  } cases[] = {
      {"absolute", dir_ / "sub" / "a.elec", dir_ / "sub" / "a.elec"},
      {"relative", "sub/b.elec", dir_ / "sub" / "b.elec"},
      {"dangling", "sub/new.elec", dir_ / "sub" / "new.elec"},
      {"chained", "relative", dir_ / "sub" / "b.elec"},
  };
  // The rows run in order and share dir_: "chained" points to the link named "relative", which an
  // earlier row has made.
  for (const auto& c : cases) {
    // The dangling link keeps its missing target, so the save has to create sub/new.elec through
    // the link.
    if (std::string(c.link) != "dangling" && !fs::exists(c.file)) WriteFile(c.file, "old");
    fs::create_symlink(c.points_to, dir_ / c.link);
    Replace((dir_ / c.link).string());
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
    EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.points_to) << c.link;
    EXPECT_EQ(ReadFile(c.file), content_) << c.link;
  }
}

// Each row prepares one reason to fail and returns the path. The folder's listing and the count of
// open files are taken after that preparation and compared after the failed save.
TEST_F(SafeWriterTest, AFailureLeavesTheOldFileAndNoStrayFile) {
  const std::string old = "the old content";
  const struct {
    const char* name;
    // Run inside the loop and not while the table is built, so a row that is skipped prepares
    // nothing.
    std::function<fs::path()> make;  // returns the path to save to
    const char* message;
    bool needs_non_root;
  } cases[] = {
      {"new file in a folder not writable",
       [&] {
         fs::create_directory(dir_ / "ro");
         fs::permissions(dir_ / "ro", fs::perms(0555));
         return dir_ / "ro" / "s.elec";
       },
       "File access denied", true},
      {"folder missing", [&] { return dir_ / "none" / "s.elec"; }, "Invalid filename", false},
      {"folder is a file",
       [&] {
         WriteFile(dir_ / "plain", old);
         return dir_ / "plain" / "s.elec";
       },
       "Invalid filename", false},
      {"target is a folder",
       [&] {
         fs::create_directory(dir_ / "folder.elec");
         return dir_ / "folder.elec";
       },
       "File access denied", false},
  };
  for (const auto& c : cases) {
    // The skip comes before make(), so as root the read-only folder is not even created.
    if (c.needs_non_root && IsRoot()) continue;  // root writes into any folder
    const fs::path path = c.make();
    // Taken after make(), since the folders and files a row sets up belong to the expected state.
    const std::set<std::string> listing = DeepListing(dir_);
    const int descriptors = OpenDescriptors();
    try {
      Replace(path.string());
      ADD_FAILURE() << c.name << " saved";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    EXPECT_EQ(DeepListing(dir_), listing) << c.name;
    EXPECT_EQ(OpenDescriptors(), descriptors) << c.name << ": a file was left open";
    if (fs::is_directory(path.parent_path()) && fs::is_regular_file(path)) {
      EXPECT_EQ(ReadFile(path), old) << c.name;
    }
  }
  // "plain" was used as a folder by a row above. It must still be a regular file with its old
  // bytes.
  EXPECT_EQ(ReadFile(dir_ / "plain"), old);
}

// A replacement killed half-way leaves its temporary file: a child process that ends
// without a word, as under kill -9.
void KilledReplacement(const fs::path& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    FileReplacement* file = new FileReplacement(path.string());
    file->Write(BytesOf("half"));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SafeWriterTest, TheStaleTemporariesOfAFileAreRemovedAndNoOtherFile) {
  KilledReplacement(dir_ / "t.csv");
  KilledReplacement(dir_ / "t.csv");
  KilledReplacement(dir_ / "other.csv");
  const std::set<std::string> stale = Listing(dir_);
  ASSERT_EQ(stale.size(), 3u);
  for (const std::string& name : stale)
    EXPECT_TRUE(name.starts_with(".qd") && name.ends_with(".tmp")) << name;
  WriteFile(dir_ / ".qdmadebyhand.tmp", "mine");
  {
    // A replacement under way holds its temporary: it stays, and commits.
    FileReplacement live((dir_ / "t.csv").string());
    live.Write(BytesOf("whole"));
    const std::set<std::string> before = Listing(dir_);
    EXPECT_EQ(RemoveStaleTemporaries(dir_.string(), {"t.csv"}), 2u);
    std::set<std::string> left;
    for (const std::string& name : before)
      if (!stale.contains(name) || fs::exists(dir_ / name)) left.insert(name);
    EXPECT_EQ(Listing(dir_), left);
    EXPECT_EQ(left.size(), 3u);  // the live one, other.csv's and the one made by hand
    live.Commit();
  }
  EXPECT_EQ(ReadFile(dir_ / "t.csv"), "whole");
  EXPECT_EQ(RemoveStaleTemporaries(dir_.string(), {"other.csv"}), 1u);
  EXPECT_EQ(Listing(dir_), (std::set<std::string>{".qdmadebyhand.tmp", "t.csv"}));
}

// Writing to /dev/full fails with ENOSPC, which makes a full disk without filling one.
TEST_F(SafeWriterTest, ADeviceIsWrittenIntoAndStaysInPlace) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  try {
    Replace("/dev/full");
    ADD_FAILURE() << "a full device took the record";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  // A replacement by rename would have put a regular file under this name, and as root it could
  // succeed in doing so.
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST(SafeWriter, AWriteThatFailsHalfWayLeavesTheOldFile) {
  // A file size limit stops the writes short, as a full disk would: a content written
  // whole and one written piece by piece, over a file of one name and one of two.
  test::TempFolder folder("quondel-writer");
  const fs::path dir = folder.path();
  WriteFile(dir / "t.csv", "old");
  WriteFile(dir / "linked.csv", "old linked");
  fs::create_hard_link(dir / "linked.csv", dir / "other.csv");
  const std::set<std::string> listing = Listing(dir);
  std::string content;
  // Ten pieces of 8 bytes, ninety of 9 and nine hundred of 10: 80 + 810 + 9000 = 9890 bytes, well
  // past the limit of 4096.
  for (int piece = 0; piece < 1000; ++piece) content += "piece " + std::to_string(piece) + "\n";
  const struct {
    const char* way;
    std::function<void(const fs::path&)> write;
  } ways[] = {
      {"whole", [&](const fs::path& path) { ReplaceFileBytes(path.string(), BytesOf(content)); }},
      {"piece by piece",
       [&](const fs::path& path) {
         // An exception from Write or Commit destroys the object without a completed Commit. The
         // old file must come through that whole.
         FileReplacement file(path.string());
         for (int piece = 0; piece < 1000; ++piece)
           file.Write(BytesOf("piece " + std::to_string(piece) + "\n"));
         file.Commit();
       }},
  };
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with EFBIG, which the writer reports as "Disk full".
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Lowers the soft limit alone. An ordinary process may raise that again up to the hard limit,
  // but could not undo a lowered hard limit.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int descriptors = OpenDescriptors();
  for (const auto& w : ways) {
    // t.csv has one name and can be replaced by a rename. linked.csv has two, so its bytes must
    // change in the same inode, where a failed write could have damaged the old content.
    for (const char* name : {"t.csv", "linked.csv"}) {
      try {
        w.write(dir / name);
        ADD_FAILURE() << w.way << ", " << name << ": 9890 bytes written under a limit of 4096";
      } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "Disk full") << w.way << ", " << name;
      }
    }
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  // Put back after the limit, so that no write under the small limit can meet the default action
  // of the signal.
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(ReadFile(dir / "t.csv"), "old");
  // Read through the second name, which shows the shared inode itself and not just whatever now
  // stands under linked.csv.
  EXPECT_EQ(ReadFile(dir / "other.csv"), "old linked");
  EXPECT_EQ(Listing(dir), listing);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

// The rules of an ordinary user, in a folder of the user's own.
struct FileState {
  std::string bytes;
  mode_t mode;
  uid_t owner;
  // Tells a file written in place, which keeps its inode, from one replaced by a rename, which has
  // another.
  ino_t inode;
};

FileState StateOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits. ReadFile runs with the rights of the test process, not those of SaveAsUser's child.
  return {ReadFile(path), st.st_mode & 07777, st.st_uid, st.st_ino};
}

// Builds a folder where the user may create, rename and delete, so that the modes and owners of
// the files inside decide the outcome and not those of the folder.
class FileProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user's own folder, inside a folder that only lets the user pass through.
    user_dir_ = top_ / "home";
    fs::create_directory(user_dir_);
    if (IsRoot()) {
      // Mode 0711 lets nobody reach "home" by name, but neither list nor create anything in the
      // folder above it.
      fs::permissions(top_, fs::perms(0711));
      // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs with a
      // folder of the wrong owner.
      ASSERT_EQ(::chown(user_dir_.c_str(), kNobody, kNobody), 0);
    }
  }

  // A file of the user's (or of root's, when other_user) with the given mode.
  fs::path MakeFile(const std::string& name, mode_t mode, bool other_user = false) {
    const fs::path path = user_dir_ / name;
    WriteFile(path, "old content of " + name);
    // Without root the file belongs to the running user already, and other_user has no effect.
    // Rows that need another owner must be skipped then.
    if (IsRoot() && !other_user) {
      // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
      // path.
      EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    // Comes after the content is written: an ordinary user could not open a file of mode 0444 for
    // writing.
    fs::permissions(path, fs::perms(mode));
    return path;
  }

  test::TempFolder folder_{"quondel-protect"};
  // user_dir_ is empty until SetUp sets it.
  fs::path top_ = folder_.path(), user_dir_;
  std::string content_ = std::string(576, '\x5A') + "end";
};

// The user owns the folder, so a rename could replace even a read-only file or one of root's. The
// save must be refused where the file itself refuses writing. Where another user's file allows it,
// as with 0666, the bytes change and the owner stays.
TEST_F(FileProtectionTest, TheFilesOwnProtectionDecidesWhatTheUserMaySaveOver) {
  const struct {
    const char* name;
    std::function<fs::path()> make;  // the name to save to; the file is named by looked_at
    std::string looked_at;           // the file whose bytes and mode are checked after
    const char* message;             // "" for a save that must succeed
    bool needs_other_user;
  } cases[] = {
      {"own file of mode 0444", [&] { return MakeFile("ro.elec", 0444); }, "ro.elec", "File access denied",
       false},
      {"another user's file of mode 0644", [&] { return MakeFile("theirs.elec", 0644, true); }, "theirs.elec",
       "File access denied", true},
      {"link to an own file of mode 0444",
       [&] {
         MakeFile("target.elec", 0444);
         fs::create_symlink("target.elec", user_dir_ / "link.elec");
         return user_dir_ / "link.elec";
       },
       "target.elec", "File access denied", false},
      {"another user's file of mode 0666", [&] { return MakeFile("shared.elec", 0666, true); }, "shared.elec",
       "", true},
      {"own file of mode 0600", [&] { return MakeFile("rw.elec", 0600); }, "rw.elec", "", false},
  };
  for (const auto& c : cases) {
    if (c.needs_other_user && !IsRoot()) {
      std::cout << "skipped '" << c.name << "': only root can make another user's file\n";
      continue;
    }
    const fs::path path = c.make();
    const fs::path file = user_dir_ / c.looked_at;
    // The state is taken from the file and not from the name saved to, which in the link's row is
    // a symbolic link.
    const FileState before = StateOf(file);
    const std::set<std::string> listing = Listing(user_dir_);
    EXPECT_EQ(SaveAsUser(content_, path), c.message) << c.name;
    const FileState after = StateOf(file);
    // *c.message is the first character, which is zero for "". So an expected error asks for the
    // old bytes and an expected success for the new ones.
    EXPECT_EQ(after.bytes, *c.message ? before.bytes : content_) << c.name;
    EXPECT_EQ(after.mode, before.mode) << c.name;
    EXPECT_EQ(after.owner, before.owner) << c.name;
    EXPECT_EQ(Listing(user_dir_), listing) << c.name << ": a file was left behind";
  }
}

TEST_F(FileProtectionTest, AFileWhoseIdentityARenameWouldChangeIsWrittenInPlace) {
  // A second hard link sees the new record; so does a file in a folder the user may not
  // write into, and one that only root could give back to its owner.
  const fs::path linked = MakeFile("linked.elec", 0644);
  fs::create_hard_link(linked, user_dir_ / "other-name.elec");
  const FileState linked_before = StateOf(linked);
  EXPECT_EQ(SaveAsUser(content_, linked), "");
  EXPECT_EQ(ReadFile(user_dir_ / "other-name.elec"), content_);
  // The same inode proves that the bytes were written into the existing file. A rename would have
  // given this name a new inode and left the other name with the old content.
  EXPECT_EQ(StateOf(linked).inode, linked_before.inode);

  const fs::path locked = MakeFile("in-locked-folder.elec", 0644);
  // Without write permission on the folder no temporary file can be created beside the old one.
  // The file itself is 0644 and the user's own, so writing into it remains possible.
  fs::permissions(user_dir_, fs::perms(0555));
  EXPECT_EQ(SaveAsUser(content_, locked), "");
  EXPECT_EQ(ReadFile(locked), content_);
  // Until this an ordinary user could not remove the file from the folder.
  fs::permissions(user_dir_, fs::perms(0755));
}

// 255 bytes is the usual limit of a file name on Linux. A temporary name made by adding a suffix
// to the full name would pass it, for 250 with six characters more, so both a new save and one
// over an old file are tried.
TEST_F(FileProtectionTest, LongNamesSaveAndReplace) {
  for (const std::size_t length : {250u, 255u}) {
    // ".elec" takes five of the characters: 245 + 5 = 250 and 250 + 5 = 255.
    const fs::path path = user_dir_ / (std::string(length - 5, 'n') + ".elec");
    EXPECT_EQ(SaveAsUser(content_, path), "") << length << " new";
    EXPECT_EQ(SaveAsUser(content_, path), "") << length << " over itself";
    EXPECT_EQ(ReadFile(path), content_);
  }
  // Two lengths make two files. The second save under each name adds no entry.
  EXPECT_EQ(Listing(user_dir_).size(), 2u);
}

TEST_F(FileProtectionTest, RootIsDeniedWhereEvenRootCannotWrite) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mark a file immutable or mount a file system";
  const fs::path immutable = top_ / "immutable.elec";
  WriteFile(immutable, "old");
  {
    // A descriptor open for reading is enough to change the flags, and it is kept to clear them
    // again afterwards.
    const int fd = ::open(immutable.c_str(), O_RDONLY);
    int flags = 0;
    // Reads the present flags first and adds one bit, so the others stay as they are. If reading
    // fails, && stops before anything is set.
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (marked) {
      EXPECT_EQ(TrySave(content_, immutable), "File access denied");
      EXPECT_EQ(ReadFile(immutable), "old");
      // Cleared before the test ends, because not even root can delete an immutable file.
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    } else {
      std::cout << "skipped the immutable file: this file system does not mark one\n";
    }
    ::close(fd);
  }

  const fs::path mount_point = top_ / "mnt";
  fs::create_directory(mount_point);
  // Root inside a container may lack the right to mount, so a failure here skips the rest and is
  // no error.
  if (::mount("quondel", mount_point.c_str(), "tmpfs", 0, nullptr) != 0) {
    std::cout << "skipped the read-only file system: no mount allowed here\n";
    return;
  }
  // Written while the file system still accepts writes. The remount below then makes the same
  // mount read-only.
  WriteFile(mount_point / "s.elec", "old");
  if (::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
    // EXPECT does not return on failure, so the unmount below is still reached. A folder that is a
    // mount point cannot be removed.
    EXPECT_EQ(TrySave(content_, mount_point / "s.elec"), "File access denied");
    EXPECT_EQ(TrySave(content_, mount_point / "new.elec"), "File access denied");
    EXPECT_EQ(ReadFile(mount_point / "s.elec"), "old");
  }
  ::umount(mount_point.c_str());
}

TEST_F(FileProtectionTest, ASystemErrorOfItsOwnIsNotReadAsTheProgramsCode) {
  // The first read of /proc/self/mem fails with EIO, the system's 5, which is not
  // "File access denied".
  try {
    std::array<std::uint8_t, 16> bytes;
    // The read starts at address 0 of the process, which is normally not mapped. Opening the file
    // succeeds, so the error comes from the read.
    ReadFileStart("/proc/self/mem", bytes);
    ADD_FAILURE() << "/proc/self/mem opened";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "I/O error 5");
  }
}

}  // namespace
}  // namespace quondel
