# Every C++ file of the source tree against .clang-format: run as
#   cmake -DQUELLE=<source dir> -DCLANG_FORMAT=<program> -P formatierung.cmake
# The files are looked up when the test runs, so a new file is checked without reconfiguring.
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format is not installed: tools/dorvak.sh testen installs it")
endif()
file(GLOB_RECURSE dateien LIST_DIRECTORIES false RELATIVE ${QUELLE}
  ${QUELLE}/*.cpp ${QUELLE}/*.h)
# Build trees inside the source tree hold generated files (moc, the icon bitmaps).
list(FILTER dateien EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${dateien}
  WORKING_DIRECTORY ${QUELLE} RESULT_VARIABLE ergebnis)
if(NOT ergebnis EQUAL 0)
  list(LENGTH dateien anzahl)
  message(FATAL_ERROR "Not formatted as .clang-format says (of ${anzahl} files): "
    "run clang-format -i on the files named above")
endif()
