// The layers of the source: which folder may include which. Each folder builds only on
// the folders below it, so that a layer can be read, tested and built without those
// above it. An include that runs back up is reported with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string folder;                 // under src/, as its headers are included
  std::set<std::string> may_include;  // besides itself
};

// The order, bottom up: common <- state <- law, view <- motion, scenarios <- runs <-
// families <- the front ends. picture is the PNG encoder that the Qt programs share; the Python
// module holds the core alone. CMakeLists.txt links each core folder's library to the
// same folders, so that a use running up a layer also fails to build.
const std::vector<Layer> kLayers = {
    {"core/common", {}},
    {"core/state", {"common"}},
    {"core/law", {"common", "state"}},
    {"core/view", {"common", "state"}},
    {"core/motion", {"common", "state", "law", "view"}},
    {"core/scenarios", {"common", "state", "law", "view"}},
    {"core/runs", {"common", "state", "law", "view", "motion", "scenarios"}},
    {"core/families", {"common", "state", "law", "view", "motion", "scenarios", "runs"}},
    {"picture", {"common", "state", "view"}},
    {"cli", {"common", "state", "law", "view", "motion", "scenarios", "runs", "families", "picture"}},
    {"ui", {"common", "state", "law", "view", "motion", "scenarios", "runs", "families", "picture"}},
    {"python", {"common", "state", "law", "view", "motion", "scenarios", "runs", "families"}},
};

// The folder name an include starts with, as in "motion/time_step.h".
std::string IncludedFolder(const std::string& included) {
  const std::size_t slash = included.find('/');
  return slash == std::string::npos ? "" : included.substr(0, slash);
}

std::string NameOf(const Layer& layer) { return fs::path(layer.folder).filename().string(); }

std::set<std::string> AllFolders() {
  std::set<std::string> names;
  for (const Layer& layer : kLayers) names.insert(NameOf(layer));
  return names;
}

bool IsSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".in";
}

const fs::path kSource = QUONDEL_SOURCE_DIR "/src";

// The name a file of a folder is included by, without its extensions: a header and its
// source are one unit ("motion/step_threads").
std::string UnitOf(const std::string& folder, const fs::path& file) {
  const std::string name = file.filename().string();
  return folder + "/" + name.substr(0, name.find('.'));
}

// The include of a line, or "" when it has none.
std::string IncludeOf(const std::string& line) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  std::smatch m;
  return std::regex_search(line, m, include) ? std::string(m[1]) : "";
}

TEST(Layering, EveryFolderOfTheSourceHasItsLayer) {
  std::set<fs::path> known;
  for (const Layer& layer : kLayers) known.insert(kSource / layer.folder);
  for (const fs::path& top : {kSource, kSource / "core"})
    for (const fs::directory_entry& entry : fs::directory_iterator(top)) {
      if (!entry.is_directory() || entry.path() == kSource / "core") continue;
      EXPECT_TRUE(known.count(entry.path())) << entry.path().string() << " has no layer in the table";
    }
}

TEST(Layering, NoIncludeRunsBackUpTheLayers) {
  // Quoted includes and angled ones alike: <motion/x.h> would reach the same file.
  const std::set<std::string> folders = AllFolders();
  int files = 0;
  for (const Layer& layer : kLayers) {
    const fs::path root = kSource / layer.folder;
    if (!fs::exists(root)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string included = IncludeOf(line);
        if (included.empty()) continue;
        const std::string folder = IncludedFolder(included);
        if (!folders.count(folder) || folder == NameOf(layer) || layer.may_include.count(folder)) continue;
        ADD_FAILURE_AT(entry.path().c_str(), number)
            << layer.folder << " may not include " << folder << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 50) << "the source was not found under " << kSource.string();
}

// Inside a folder too the files build on one another without a loop: two that need each
// other are one thing, or share a third that both include.
TEST(Layering, NoFilesOfAFolderIncludeEachOtherInALoop) {
  std::map<std::string, std::set<std::string>> includes;  // unit -> the units of its folder it includes
  for (const Layer& layer : kLayers) {
    const fs::path root = kSource / layer.folder;
    if (!fs::exists(root)) continue;
    const std::string folder = NameOf(layer);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string unit = UnitOf(folder, entry.path());
      std::set<std::string>& into = includes[unit];
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const std::string included = IncludeOf(line);
        if (IncludedFolder(included) != folder) continue;
        const std::string other = UnitOf(folder, included);
        if (other != unit) into.insert(other);
      }
    }
  }
  // A depth-first walk: a unit met again while its own walk is open closes a loop.
  std::map<std::string, int> state;  // 1 while walked, 2 once done
  std::vector<std::string> path;
  std::vector<std::string> loops;
  auto walk = [&](auto& self, const std::string& unit) -> void {
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : includes[unit]) {
      if (state[next] == 1) {
        std::string loop;
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
          loop += *it + " -> ";
        loops.push_back(loop + next);
      } else if (state[next] == 0) {
        self(self, next);
      }
    }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& [unit, _] : includes)
    if (state[unit] == 0) walk(walk, unit);
  for (const std::string& loop : loops) ADD_FAILURE() << "files that include each other: " << loop;
}

}  // namespace
