# Precompiled headers: the standard, Qt and library headers that nearly every unit includes are
# parsed once per library (and once for all the tests) instead of once per file; they were most of
# a unit's compile time. Only third-party headers go in: the program's own headers change too often,
# and a unit must still name every header of the program that it uses.
option(DARSOVA_PCH "Precompile the shared standard and Qt headers" ON)

set(DARSOVA_PCH_CORE
    <algorithm> <array> <cstdint> <functional> <map> <memory> <mutex> <optional> <set> <stdexcept>
    <string> <string_view> <tuple> <unordered_map> <utility> <variant> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QRegularExpression> <QString>
    <QStringList> <QTime> <QVariant> <nlohmann/json.hpp> <sqlite3.h>)
set(DARSOVA_PCH_GUI <QColor> <QFont> <QFontMetricsF> <QImage> <QPainter> <QTextLayout>)
set(DARSOVA_PCH_WIDGETS
    <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog> <QFormLayout> <QHBoxLayout>
    <QHeaderView> <QLabel> <QLineEdit> <QPushButton> <QScrollArea> <QSplitter> <QTabWidget>
    <QTableWidget> <QVBoxLayout> <QWidget>)
set(DARSOVA_PCH_TESTS <gtest/gtest.h> <QTemporaryDir>)

# GCC 12 inlines the standard library differently when its headers come precompiled, and then
# reports out-of-bounds copies and overflows inside std::string's own concatenation (char_traits.h)
# that cannot happen: the known false positives of its -Warray-bounds and -Wstringop-overflow on
# std::string, which the same units do not get without precompiled headers. With warnings as errors
# they would stop the build.
if(DARSOVA_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-array-bounds -Wno-stringop-overflow)
endif()

# darsova_precompile(<target> <header list variables>...): the target's own precompiled header. (CMake
# adds -Winvalid-pch: a header that the compiler cannot use is a warning, an error with warnings as
# errors, never a silent fall-back to the slow path.)
function(darsova_precompile target)
  if(NOT DARSOVA_PCH)
    return()
  endif()
  set(headers)
  foreach(list ${ARGN})
    list(APPEND headers ${${list}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# darsova_reuse_precompiled(<target> <from>): the precompiled header of <from>, built once for every
# target compiled with the same flags (the test and benchmark executables).
function(darsova_reuse_precompiled target from)
  if(DARSOVA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
