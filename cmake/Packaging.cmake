# The Debian package: both programs, the desktop entry and icons, the manual pages,
# the copyright file and the changelog, as Debian places them.

# Manual pages and the changelog are compressed without a time stamp, so that the same
# sources make the same package.
set(QUONDEL_DOC_FILES)
foreach(page quondel quondel-run)
  configure_file(packaging/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9nfk ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1 VERBATIM)
  list(APPEND QUONDEL_DOC_FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS packaging/changelog VERBATIM)
list(APPEND QUONDEL_DOC_FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(quondel_docs ALL DEPENDS ${QUONDEL_DOC_FILES})
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quondel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quondel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Quondel developers <developers@quondel.example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "simulation of seven charged bodies that draws their trails
Quondel simulates the motion in a plane of up to seven charged bodies, the
taons, under a pairwise law of attraction and repulsion of its own, in 80-bit
extended arithmetic, and draws each as one coloured pixel on a black field so
that their paths leave trails. Nine preset structures or a typed table of
data, four forms of the law, a hand-brake and seven scales; scenarios are
saved to and opened from small files.
.
The package holds the window, quondel, and quondel-run, which runs scenarios
without a display, several side by side, and writes pictures, traces and
states with the same numbers and pixels as the window.")

# The Python module as a second package, python3-quondel: the package quondel holds
# everything else.
if(QUONDEL_BUILD_PYTHON)
  install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-quondel COMPONENT python)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME quondel)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-quondel)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  math(EXPR quondel_next_minor "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${quondel_next_minor}), python3-numpy")
  set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
  set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Python module of Quondel, the simulation of seven charged bodies
The module quondel runs Quondel's simulation of seven charged bodies, the
taons, from Python, bit for bit as the window and quondel-run do: scenarios
and runs with their state as numpy arrays of the 80-bit extended value
(numpy.longdouble), the field as a picture that Jupyter shows, and families of
runs on the local cores or on a Dask cluster.")
endif()
include(CPack)
