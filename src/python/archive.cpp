// _Archive: RunArchive for quondel.Archive (src/python/quondel/_archive.py).
#include "python/archive.h"

#include <filesystem>
#include <memory>

#include "python/errors.h"
#include "python/scenario.h"
#include "python/values.h"
#include "runs/control_names.h"
#include "state/run_archive.h"

namespace quondel::python {

namespace {

// Gives Python read access to a run archive. The constructor opens the file as a RunArchive, and
// the other methods query that one open reader, so a snapshot is read and checked only when At
// asks for it. At then turns its record and settings into a checked scenario. An ArchiveError from
// opening or from At becomes a Python exception whose message starts with the path.
class PyArchive {
 public:
  explicit PyArchive(const py::object& path) : path_(ToPath(path)) {
    try {
      archive_ = std::make_unique<RunArchive>(path_);
    } catch (const ArchiveError& e) {
      throw py::value_error(path_ + ": " + e.what());
    } catch (const FileError& e) {
      RaiseFileError(e, path_);
    }
  }

  std::int64_t size() const { return archive_->size(); }
  std::int64_t skipped() const { return archive_->skipped_bytes(); }

  py::dict settings() const {
    const ArchiveSettings& s = archive_->settings();
    py::dict d;
    d["structure"] = StructureName(s.structure);
    d["law"] = LawName(s.law);
    // The enumerator's value plus one, so value 0 reads as 1 in Python.
    d["brake"] = static_cast<int>(s.brake) + 1;
    d["scale"] = static_cast<int>(s.scale) + 1;
    d["time_step"] = LongDouble(s.time_step);
    return d;
  }

  // (step, Scenario) of the snapshot at index, -1 the last.
  py::tuple At(std::int64_t index) const {
    ArchiveSnapshot snapshot;
    try {
      snapshot = archive_->At(index);
    } catch (const ArchiveError& e) {
      // IndexError lets a caller tell an index outside the archive from a damaged snapshot, which
      // gives ValueError.
      if (e.problem() == ArchiveProblem::NoSuchSnapshot) throw py::index_error(path_ + ": " + e.what());
      throw py::value_error(path_ + ": " + e.what());
    } catch (const FileError& e) {
      RaiseFileError(e, path_);
    }
    Scenario source;
    source.kind = ScenarioKind::File;
    std::string name = std::filesystem::path(path_).filename().string();
    // The length test keeps a file named just ".qarc" from ending up with an empty name. For
    // "runs/a.qarc" at step 1200 the name is "a@1200", while the label keeps the path:
    // "runs/a.qarc@1200".
    if (name.size() > 5 && name.ends_with(".qarc")) name.resize(name.size() - 5);
    source.name = name + "@" + std::to_string(snapshot.step);
    source.label = path_ + "@" + std::to_string(snapshot.step);
    source.record = snapshot.record;
    source.step = snapshot.step;
    source.archived = snapshot.settings;
    PyScenario scenario = CheckedScenario(source, snapshot.settings.structure);
    scenario.step = snapshot.step;
    return py::make_tuple(snapshot.step, py::cast(scenario));
  }

  // The index of the snapshot at step, or None.
  py::object IndexOfStep(std::int64_t step) const {
    const auto index = archive_->IndexOfStep(step);
    // The test is on the optional, not on the number in it, so a match at index 0 returns 0 and
    // not None.
    return index ? py::cast(*index) : py::object(py::none());
  }

 private:
  std::string path_;
  std::unique_ptr<RunArchive> archive_;
};

}  // namespace

void BindArchive(py::module_& m) {
  py::class_<PyArchive>(m, "_Archive")
      .def(py::init<const py::object&>(), py::arg("path"))
      .def("__len__", &PyArchive::size)
      .def_property_readonly("skipped_bytes", &PyArchive::skipped)
      .def_property_readonly("settings", &PyArchive::settings)
      .def("at", &PyArchive::At, py::arg("index"))
      .def("index_of_step", &PyArchive::IndexOfStep, py::arg("step"));
}

}  // namespace quondel::python
