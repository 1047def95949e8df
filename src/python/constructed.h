// The module's classes as method arguments only once their constructor has run.
// Python can make an instance without it: pickle's NEWOBJ calls cls.__new__(cls) alone,
// and so may any caller. pybind11 would then hand such an instance's methods memory it
// allocated but never constructed; this caster raises TypeError instead.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <typeinfo>

namespace quondel::python {

namespace py = pybind11;

template <typename T>
class ConstructedCaster : public py::detail::type_caster_base<T> {
 public:
  bool load(py::handle src, bool convert) {
    if (src && py::isinstance<T>(src)) {
      auto* instance = reinterpret_cast<py::detail::instance*>(src.ptr());
      const py::detail::value_and_holder held =
          instance->get_value_and_holder(py::detail::get_type_info(typeid(T)), false);
      if (!held || !held.holder_constructed())
        throw py::type_error("this quondel." +
                             py::str(py::type::handle_of(src).attr("__name__")).cast<std::string>() +
                             " was made without its constructor");
    }
    return py::detail::type_caster_base<T>::load(src, convert);
  }
};

}  // namespace quondel::python

// Every argument of type T, self included, goes through ConstructedCaster.
#define QUONDEL_CONSTRUCTED_ONLY(T)                                       \
  namespace pybind11::detail {                                            \
  template <>                                                             \
  class type_caster<T> : public quondel::python::ConstructedCaster<T> {}; \
  }
