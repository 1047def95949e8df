// Save over files the user may or may not write, run as an ordinary user: as root the
// tests save as the user nobody in a child process.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "common/errors.h"
#include "fake_controls.h"
#include "scenarios/open_scenario.h"
#include "scenarios/startup.h"
#include "state/scenario_file.h"
#include "temp_folder.h"

namespace quondel {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

bool IsRoot() { return ::geteuid() == 0; }

// The message of the save, or "" when it succeeds.
std::string TrySave(const TaonTable& table, const fs::path& path) {
  try {
    SaveScenarioFile(table, path.string());
    return "";
  } catch (const FileError& e) {
    return e.what();
  }
}

// Saves as the ordinary user: as nobody in a child process when the tests run as root.
std::string SaveAsUser(const TaonTable& table, const fs::path& path) {
  if (!IsRoot()) return TrySave(table, path);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const std::string message = TrySave(table, path);
    const ssize_t n = ::write(pipe_fds[1], message.data(), message.size());
    ::_exit(n == static_cast<ssize_t>(message.size()) ? 0 : 3);
  }
  ::close(pipe_fds[1]);
  std::string message;
  char buf[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
    message.append(buf, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return message;
}

struct FileState {
  std::string bytes;
  mode_t mode;
  uid_t owner;
  ino_t inode;
};

FileState StateOf(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return {Read(path), st.st_mode & 07777, st.st_uid, st.st_ino};
}

class ScenarioSaveProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user's own folder, inside a folder that only lets the user pass through.
    user_dir_ = top_ / "home";
    fs::create_directory(user_dir_);
    if (IsRoot()) {
      fs::permissions(top_, fs::perms(0711));
      ASSERT_EQ(::chown(user_dir_.c_str(), kNobody, kNobody), 0);
    }
    LoadStartupScenario(table_, controls_);
    record_ = std::string(table_.TaonRecord.begin(), table_.TaonRecord.end());
  }

  // A file of the user's (or of root's, when other_user) with the given mode.
  fs::path MakeFile(const std::string& name, mode_t mode, bool other_user = false) {
    const fs::path path = user_dir_ / name;
    Write(path, "old content of " + name);
    if (IsRoot() && !other_user) {
      EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    }
    fs::permissions(path, fs::perms(mode));
    return path;
  }

  test::TempFolder folder_{"quondel-protect"};
  fs::path top_ = folder_.path(), user_dir_;
  TaonTable table_;
  FakeControls controls_;
  std::string record_;
};

TEST_F(ScenarioSaveProtectionTest, TheFilesOwnProtectionDecidesWhatTheUserMaySaveOver) {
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
    const FileState before = StateOf(file);
    const std::set<std::string> listing = Listing(user_dir_);
    EXPECT_EQ(SaveAsUser(table_, path), c.message) << c.name;
    const FileState after = StateOf(file);
    EXPECT_EQ(after.bytes, *c.message ? before.bytes : record_) << c.name;
    EXPECT_EQ(after.mode, before.mode) << c.name;
    EXPECT_EQ(after.owner, before.owner) << c.name;
    EXPECT_EQ(Listing(user_dir_), listing) << c.name << ": a file was left behind";
  }
}

TEST_F(ScenarioSaveProtectionTest, AFileWhoseIdentityARenameWouldChangeIsWrittenInPlace) {
  // A second hard link sees the new record; so does a file in a folder the user may not
  // write into, and one that only root could give back to its owner.
  const fs::path linked = MakeFile("linked.elec", 0644);
  fs::create_hard_link(linked, user_dir_ / "other-name.elec");
  const FileState linked_before = StateOf(linked);
  EXPECT_EQ(SaveAsUser(table_, linked), "");
  EXPECT_EQ(Read(user_dir_ / "other-name.elec"), record_);
  EXPECT_EQ(StateOf(linked).inode, linked_before.inode);

  const fs::path locked = MakeFile("in-locked-folder.elec", 0644);
  fs::permissions(user_dir_, fs::perms(0555));
  EXPECT_EQ(SaveAsUser(table_, locked), "");
  EXPECT_EQ(Read(locked), record_);
  fs::permissions(user_dir_, fs::perms(0755));
}

TEST_F(ScenarioSaveProtectionTest, LongNamesSaveAndReplace) {
  for (const std::size_t length : {250u, 255u}) {
    const fs::path path = user_dir_ / (std::string(length - 5, 'n') + ".elec");
    EXPECT_EQ(SaveAsUser(table_, path), "") << length << " new";
    EXPECT_EQ(SaveAsUser(table_, path), "") << length << " over itself";
    EXPECT_EQ(Read(path), record_);
  }
  EXPECT_EQ(Listing(user_dir_).size(), 2u);
}

TEST_F(ScenarioSaveProtectionTest, RootIsDeniedWhereEvenRootCannotWrite) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to mark a file immutable or mount a file system";
  const fs::path immutable = top_ / "immutable.elec";
  Write(immutable, "old");
  {
    const int fd = ::open(immutable.c_str(), O_RDONLY);
    int flags = 0;
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (marked) {
      EXPECT_EQ(TrySave(table_, immutable), "File access denied");
      EXPECT_EQ(Read(immutable), "old");
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    } else {
      std::cout << "skipped the immutable file: this file system does not mark one\n";
    }
    ::close(fd);
  }

  const fs::path mount_point = top_ / "mnt";
  fs::create_directory(mount_point);
  if (::mount("quondel", mount_point.c_str(), "tmpfs", 0, nullptr) != 0) {
    std::cout << "skipped the read-only file system: no mount allowed here\n";
    return;
  }
  Write(mount_point / "s.elec", "old");
  if (::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0) {
    EXPECT_EQ(TrySave(table_, mount_point / "s.elec"), "File access denied");
    EXPECT_EQ(TrySave(table_, mount_point / "new.elec"), "File access denied");
    EXPECT_EQ(Read(mount_point / "s.elec"), "old");
  }
  ::umount(mount_point.c_str());
}

TEST_F(ScenarioSaveProtectionTest, ASystemErrorOfItsOwnIsNotReadAsTheProgramsCode) {
  // The first read of /proc/self/mem fails with EIO, the system's 5, which is not
  // "File access denied".
  try {
    OpenScenarioFile(table_, controls_, "/proc/self/mem");
    ADD_FAILURE() << "/proc/self/mem opened";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "I/O error 5");
  }
}

}  // namespace
}  // namespace quondel
