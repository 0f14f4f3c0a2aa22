# The layer check run on a small tree with one violation of each kind and two sources whose
# includes are all allowed: the compiler writes each source's dependency file as the build
# does, and the check must fail, name every violation and leave the allowed sources alone.
#   cmake -DPRUEFUNG=<schichten_pruefen.cmake> -DBAUM=<tree> -DARBEIT=<empty folder>
#         -DCXX=<compiler> -DOBJEKTE=<the build's list, for Qt's folders> -P schichten_selbsttest.cmake
cmake_minimum_required(VERSION 3.22)
get_filename_component(hier ${PRUEFUNG} DIRECTORY)
include(${hier}/schichten_tabelle.cmake)
include(${OBJEKTE}) # only qt_ordner is used

file(REMOVE_RECURSE ${ARBEIT})
set(liste "set(qt_ordner \"${qt_ordner}\")\n")
set(qt_flaggen "")
foreach(ordner IN LISTS qt_ordner)
  list(APPEND qt_flaggen -I${ordner})
endforeach()
file(GLOB_RECURSE quellen RELATIVE ${BAUM} ${BAUM}/*.cpp)
foreach(datei IN LISTS quellen)
  set(objekt ${ARBEIT}/${datei}.o)
  get_filename_component(ordner ${objekt} DIRECTORY)
  file(MAKE_DIRECTORY ${ordner})
  execute_process(
    COMMAND ${CXX} -std=c++20 -I${BAUM} ${qt_flaggen} -M -MT ${objekt} -MF ${objekt}.d
            ${BAUM}/${datei}
    RESULT_VARIABLE status ERROR_VARIABLE fehler)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${datei} lässt sich nicht vorverarbeiten:\n${fehler}")
  endif()
  schicht_von(${datei} schicht)
  string(APPEND liste "list(APPEND objekte_${schicht} ${objekt})\n")
endforeach()
file(WRITE ${ARBEIT}/objekte.cmake "${liste}")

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
    "stats/datei/mit_qt.cpp: QString bringt Qt in stats/datei")
  string(FIND "${ausgabe}" "${erwartet}" stelle)
  if(stelle EQUAL -1)
    message(FATAL_ERROR "„${erwartet}“ fehlt in:\n${ausgabe}")
  endif()
endforeach()
string(FIND "${ausgabe}" "erlaubt.cpp" stelle)
if(NOT stelle EQUAL -1)
  message(FATAL_ERROR "Ein erlaubtes Include wurde gemeldet:\n${ausgabe}")
endif()
