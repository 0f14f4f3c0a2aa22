# The layer check run on a small tree with one of each kind of violation: it must fail and
# name each of them, and leave the allowed include alone.
#   cmake -DPRUEFUNG=<schichten_pruefen.cmake> -DBAUM=<tree> -P schichten_selbsttest.cmake
cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND ${CMAKE_COMMAND} -DQUELLE=${BAUM} -P ${PRUEFUNG}
                RESULT_VARIABLE status OUTPUT_VARIABLE ausgabe ERROR_VARIABLE ausgabe)
if(status EQUAL 0)
  message(FATAL_ERROR "Die Prüfung hat die Verstöße nicht bemerkt:\n${ausgabe}")
endif()
foreach(erwartet
    "info_pages/greift_durch.cpp: core/spiel.h liegt außerhalb"
    "core/klettert.h: ../app/start.h steigt mit .."
    "core/mit_qt.h: <QString> bringt Qt in core")
  string(FIND "${ausgabe}" "${erwartet}" stelle)
  if(stelle EQUAL -1)
    message(FATAL_ERROR "„${erwartet}“ fehlt in:\n${ausgabe}")
  endif()
endforeach()
string(FIND "${ausgabe}" "erlaubt.cpp" stelle)
if(NOT stelle EQUAL -1)
  message(FATAL_ERROR "Ein erlaubtes Include wurde gemeldet:\n${ausgabe}")
endif()
