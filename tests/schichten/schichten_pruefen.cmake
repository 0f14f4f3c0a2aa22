# Checks what each layer's objects really included, from the dependency files the compiler
# wrote while building them (-MD): every file of the source tree must lie in the object's own
# layer or in one the table lets it use, and no Qt header may reach a Qt-free layer. The
# compiler has already resolved angled includes, macros, subfolders and "..", so whatever way
# an include was written, the file it reached is what counts.
#   cmake -DQUELLE=<source tree> -DBINAER=<build tree> -DOBJEKTE=<list> -P schichten_pruefen.cmake
# OBJEKTE is a CMake file that sets objekte_<layer> to the object files of each layer's
# library and qt_ordner to the folders Qt's headers lie in; each object's dependency file
# lies beside it, named <object>.d. The layers and their edges are schichten_tabelle.cmake.

cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/schichten_tabelle.cmake)

foreach(noetig QUELLE BINAER OBJEKTE)
  if(NOT ${noetig})
    message(FATAL_ERROR "${noetig} fehlt")
  endif()
endforeach()
include(${OBJEKTE})
file(REAL_PATH ${QUELLE} quelle)
file(REAL_PATH ${BINAER} binaer)

# Whether pfad lies under one of the folders that follow.
function(liegt_unter ergebnis pfad)
  foreach(ordner IN LISTS ARGN)
    string(FIND "${pfad}" "${ordner}/" stelle)
    if(stelle EQUAL 0)
      set(${ergebnis} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${ergebnis} FALSE PARENT_SCOPE)
endfunction()

# The files a dependency file names, in the order given, the compiled source first.
function(abhaengigkeiten_lesen datei ergebnis)
  file(READ ${datei} text)
  string(REPLACE "\\\n" " " text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" woerter "${text}")
  set(pfade "")
  foreach(wort IN LISTS woerter)
    if(wort AND NOT wort MATCHES ":$")
      list(APPEND pfade ${wort})
    endif()
  endforeach()
  set(${ergebnis} "${pfade}" PARENT_SCOPE)
endfunction()

set(verstoesse "")
set(gelesen 0)
foreach(schicht IN LISTS schichten)
  foreach(objekt IN LISTS objekte_${schicht})
    if(NOT EXISTS ${objekt}.d)
      message(FATAL_ERROR "${objekt}.d fehlt: erst bauen, dann prüfen")
    endif()
    math(EXPR gelesen "${gelesen} + 1")
    abhaengigkeiten_lesen(${objekt}.d pfade)
    # The compiler runs in the folder above CMakeFiles/, where relative paths start.
    string(REGEX REPLACE "/CMakeFiles/.*$" "" arbeitsordner ${objekt})
    set(name "")
    set(mit_qt FALSE)
    foreach(pfad IN LISTS pfade)
      if(NOT IS_ABSOLUTE ${pfad})
        set(pfad ${arbeitsordner}/${pfad})
      endif()
      liegt_unter(im_baum ${pfad} ${QUELLE} ${BINAER} ${quelle} ${binaer})
      if(NOT im_baum)
        liegt_unter(von_qt ${pfad} ${qt_ordner})
        if(von_qt AND schicht IN_LIST ohne_qt AND NOT mit_qt)
          get_filename_component(kopf ${pfad} NAME)
          list(APPEND verstoesse "${name}: ${kopf} bringt Qt in ${schicht}")
          set(mit_qt TRUE) # the first Qt header is enough; it brings many more
        endif()
        continue() # the standard library, the system, Qt
      endif()
      # Layer roots in the build tree are links to the source folders.
      file(REAL_PATH ${pfad} pfad)
      liegt_unter(erzeugt ${pfad} ${binaer})
      if(erzeugt)
        file(RELATIVE_PATH relativ ${binaer} ${pfad})
      else()
        file(RELATIVE_PATH relativ ${quelle} ${pfad})
      endif()
      if(NOT name)
        set(name ${relativ}) # the compiled source
        continue()
      endif()
      if(erzeugt)
        continue() # generated for this library: moc output, resources
      endif()
      schicht_von(${relativ} ziel)
      if(ziel STREQUAL schicht OR ziel IN_LIST darf_${schicht})
        continue()
      endif()
      if(ziel)
        list(APPEND verstoesse "${name}: ${relativ} liegt in ${ziel}, das ${schicht} nicht benutzen darf")
      else()
        list(APPEND verstoesse "${name}: ${relativ} liegt außerhalb der Schichten")
      endif()
    endforeach()
  endforeach()
endforeach()

if(gelesen EQUAL 0)
  message(FATAL_ERROR "keine Objekte in ${OBJEKTE}")
endif()
if(verstoesse)
  list(REMOVE_DUPLICATES verstoesse)
  list(JOIN verstoesse "\n  " text)
  message(FATAL_ERROR "Includes über Schichtgrenzen:\n  ${text}")
endif()
message(STATUS "${gelesen} Objekte, alle Includes innerhalb der erlaubten Schichten")
