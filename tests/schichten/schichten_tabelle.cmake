# The layers and the one list of their allowed edges; docs/ARCHITECTURE.md draws them. A
# layer may see the files of its own folder and of the layers listed for it, whether it
# includes them itself or through a header of a layer below. Included by the layer check,
# its self-test and tests/schichten/CMakeLists.txt, which lists each layer's objects.

set(schichten core stats/datei fensterbasis stats/fenster info_pages main_window app)
set(ohne_qt core stats/datei)

set(darf_core "")
set(darf_stats/datei core)
set(darf_fensterbasis core)
set(darf_stats/fenster core stats/datei fensterbasis)
set(darf_info_pages fensterbasis)
set(darf_main_window core stats/datei fensterbasis stats/fenster info_pages)
set(darf_app core stats/datei fensterbasis stats/fenster info_pages main_window)

# The layer of a path relative to the source tree, empty outside every layer. The longest
# folder wins, so stats/datei/x.h lies in stats/datei and core/teil/x.h in core.
function(schicht_von pfad ergebnis)
  set(gefunden "")
  foreach(schicht IN LISTS schichten)
    string(LENGTH "${gefunden}" bisher)
    string(LENGTH "${schicht}" laenge)
    if(pfad MATCHES "^${schicht}/" AND laenge GREATER bisher)
      set(gefunden ${schicht})
    endif()
  endforeach()
  set(${ergebnis} "${gefunden}" PARENT_SCOPE)
endfunction()
