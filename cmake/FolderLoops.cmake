# Shared by the folder checks (EngineDeps.cmake, GameDeps.cmake): a loop among
# the allowed uses would let a loop of includes pass the include test, so the
# table itself must have none. Folder F's allowed uses are in the caller's
# variable uses_<F, with "/" as "_">; `where` starts the message, e.g.
# "cmake/GameDeps.cmake: the game folders".
function(folder_loops_visit folder trail where)
  string(REPLACE "/" "_" key "${folder}")
  if(folder IN_LIST trail)
    list(APPEND trail "${folder}")
    string(REPLACE ";" " -> " loop "${trail}")
    message(FATAL_ERROR "${where} form a loop: ${loop}")
  endif()
  list(APPEND trail "${folder}")
  foreach(next ${uses_${key}})
    folder_loops_visit("${next}" "${trail}" "${where}")
  endforeach()
endfunction()

# Fails with the loop spelt out when the folders given after `where` form one.
function(check_folders_form_no_loop where)
  foreach(f ${ARGN})
    folder_loops_visit("${f}" "" "${where}")
  endforeach()
endfunction()
