# The layer check run on a small tree (verstoesse/, a project of its own) with one violation
# of each kind and sources, headers and links that are all allowed: the tree is configured and
# built with the build's generator and compiler, so the check reads the same kind of
# dependency record and link list as in the build, and must fail, name every violation and
# leave the allowed ones alone.
#   cmake -DPRUEFUNG=<schichten_pruefen.cmake> -DBAUM=<tree> -DARBEIT=<empty folder>
#         -DGENERATOR=<generator> -DMAKE=<make program> -DCXX=<compiler> -DQT6_DIR=<Qt6_DIR>
#         -P schichten_selbsttest.cmake
cmake_minimum_required(VERSION 3.24)

file(REMOVE_RECURSE ${ARBEIT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${BAUM} -B ${ARBEIT} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE}
          -DCMAKE_CXX_COMPILER=${CXX} -DQt6_DIR=${QT6_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE ausgabe ERROR_VARIABLE ausgabe)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Der Baum lässt sich nicht einrichten:\n${ausgabe}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${ARBEIT}
  RESULT_VARIABLE status OUTPUT_VARIABLE ausgabe ERROR_VARIABLE ausgabe)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Der Baum lässt sich nicht bauen:\n${ausgabe}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DQUELLE=${BAUM} -DBINAER=${ARBEIT} -DOBJEKTE=${ARBEIT}/objekte.cmake
          -P ${PRUEFUNG}
  RESULT_VARIABLE status OUTPUT_VARIABLE ausgabe ERROR_VARIABLE ausgabe)
if(status EQUAL 0)
  message(FATAL_ERROR "Die Prüfung hat die Verstöße nicht bemerkt:\n${ausgabe}")
endif()
foreach(erwartet
    # an angled include that skips a layer
    "info_pages/spitze_klammern.cpp: core/spiel.h liegt in core"
    # through a header of a layer the pages may use
    "info_pages/durch_basis.cpp: core/farbe.h liegt in core"
    # a header in a subfolder of another layer
    "info_pages/teilordner.cpp: core/teil/tief.h liegt in core"
    # up, climbing with ".."
    "core/klettert.cpp: app/start.h liegt in app"
    # up, through a macro
    "core/makro.cpp: stats/datei/statistikdatei.h liegt in stats/datei"
    # up, from a source in a subfolder
    "core/innen/tief.cpp: main_window/fenster.h liegt in main_window"
    # sideways, between two windows
    "stats/fenster/seitwaerts.cpp: info_pages/seite.h liegt in info_pages"
    # a file in no layer
    "app/ausserhalb.cpp: werkzeug/hilfe.h liegt außerhalb der Schichten"
    # Qt in a Qt-free layer
    "stats/datei/mit_qt.cpp: QString bringt Qt in stats/datei"
    # Qt in a header of a Qt-free layer that no source of the layer includes
    "core/faktoren.h: QString bringt Qt in core"
    # a header of a library made without its headers compiled on their own
    "stats/datei/statistikdatei.h: kein Objekt von stats/datei übersetzt ihn für sich"
    # Qt linked into a Qt-free layer through a second library of the layer
    "dorvak_core → dorvak_core_zusatz → Qt6::Core bringt Qt in core"
    # a link sideways
    "dorvak_stats_fenster → dorvak_info_pages liegt in info_pages, das stats/fenster nicht"
    # a link to a library in no layer
    "dorvak_app → werkzeug liegt außerhalb der Schichten")
  string(FIND "${ausgabe}" "${erwartet}" stelle)
  if(stelle EQUAL -1)
    message(FATAL_ERROR "„${erwartet}“ fehlt in:\n${ausgabe}")
  endif()
endforeach()
foreach(erlaubt "erlaubt.cpp" "dorvak_main_window →" "dorvak_info_pages →")
  string(FIND "${ausgabe}" "${erlaubt}" stelle)
  if(NOT stelle EQUAL -1)
    message(FATAL_ERROR "Ein erlaubtes Include oder Link wurde gemeldet („${erlaubt}“):\n${ausgabe}")
  endif()
endforeach()
