// The settings of a run as the module's keywords: each Python value turned into the
// text that the core's table of settings reads, and a refused text said in Python's
// terms, naming the keyword (brake, vary['A9']) with the fitting exception.
#pragma once

#include <pybind11/pybind11.h>

#include "runs/run_settings.h"
#include "runs/setting_table.h"

namespace quondel::python {

namespace py = pybind11;

// The keyword that names a setting's refused text: "time_step", "set['X1']".
std::string KeywordOf(const SettingError::Details& details);

// The message of a refused setting in Python's terms; given: the value the caller gave,
// when it was no text.
std::string KeywordMessage(const SettingError& error, py::handle given = py::handle());

// Reads value into settings through the setting's row: a whole number as an int, a
// name as a text, a number as an int, a float (exactly), a numpy.longdouble (exactly)
// or a text as quondel-run reads it. TypeError for a value of the wrong type, ValueError
// with KeywordMessage for a refused one.
void ReadKeyword(RunSettings& settings, Setting setting, py::handle value);

// The same, of a value that None leaves as its default.
void ReadKeywordUnlessNone(RunSettings& settings, Setting setting, py::handle value);

// chaos: None or False no twin, True the default d0, a number (or its text) that d0.
void ReadChaosKeyword(RunSettings& settings, py::handle value);

// chaos_every and stop_chaos refused without chaos: ValueError naming the keyword.
void CheckChaosKeywords(const RunSettings& settings);

// stop_pair: None, a tuple (I, J, D) or a list of them, I and J whole numbers and D a
// number or a text such as "3x", each read as quondel-run's --stop-pair I,J=D.
void ReadStopPairs(RunSettings& settings, py::handle value);

// ValueError with KeywordMessage when a pair is not of the taons that structure moves.
void CheckKeywordPairs(const StopConditions& stops, Structure structure);

}  // namespace quondel::python
