// The layers of the source: which folder may include which. Each folder builds only on
// the folders below it, so that a layer can be read, tested and built without those
// above it. An include that runs back up is reported with its file and line.
#include <gtest/gtest.h>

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

// The order, bottom up: common <- state <- law, view <- motion, scenarios <- families <-
// the front ends. picture is the PNG encoder that the programs share.
const std::vector<Layer> kLayers = {
    {"core/common", {}},
    {"core/state", {"common"}},
    {"core/law", {"common", "state"}},
    {"core/view", {"common", "state"}},
    {"core/motion", {"common", "state", "law", "view"}},
    {"core/scenarios", {"common", "state", "law", "view"}},
    {"core/families", {"common", "state", "law", "view", "motion", "scenarios"}},
    {"picture", {"common", "state", "view"}},
    {"cli", {"common", "state", "law", "view", "motion", "scenarios", "families", "picture"}},
    {"ui", {"common", "state", "law", "view", "motion", "scenarios", "families", "picture"}},
    {"python", {"common", "state", "law", "view", "motion", "scenarios", "families", "picture"}},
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
  const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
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
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string folder = IncludedFolder(m[1]);
        if (!folders.count(folder) || folder == NameOf(layer) || layer.may_include.count(folder)) continue;
        ADD_FAILURE_AT(entry.path().c_str(), number)
            << layer.folder << " may not include " << folder << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 50) << "the source was not found under " << kSource.string();
}

}  // namespace
