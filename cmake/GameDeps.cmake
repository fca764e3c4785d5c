# Checks that the game's folders include one another in one direction only:
# every `#include "game/<folder>/..."` in src/game names the file's own folder
# or one the table below lets it use, and the table forms no loop. Run from the
# checkout (CTest runs it as game_include_direction):
#   cmake -P cmake/GameDeps.cmake
# Exits non-zero, naming each offending include, when the graph is wrong.
cmake_minimum_required(VERSION 3.25)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The game folders each folder may include besides its own (all may use the
# engine). The store sits below the battle and the menu that show its rows;
# ui holds widget helpers that know only the engine; content, the authored
# scenes and templates, may use every folder.
set(game_folders
  "design:"
  "ui:"
  "profile: design"
  "presentation: profile design ui"
  "store: profile design ui"
  "ads: profile design ui presentation"
  "menu: profile design ui presentation store ads"
  "challenge: profile design ui presentation store ads menu"
  "battle: profile design ui presentation store ads menu challenge"
  "autoplay: profile design ui presentation store ads menu challenge battle"
  "content: profile design ui presentation store ads menu challenge battle autoplay"
)

set(folders "")
foreach(entry ${game_folders})
  string(REPLACE ":" ";" parts "${entry};")
  list(GET parts 0 folder)
  list(GET parts 1 uses)
  string(STRIP "${uses}" uses)
  separate_arguments(uses UNIX_COMMAND "${uses}")
  list(APPEND folders "${folder}")
  set(uses_${folder} ${uses})
endforeach()

set(failures "")
file(GLOB present LIST_DIRECTORIES true RELATIVE "${root}/src/game" "${root}/src/game/*")
foreach(folder ${present})
  if(IS_DIRECTORY "${root}/src/game/${folder}" AND NOT folder IN_LIST folders)
    list(APPEND failures "src/game/${folder}: a game folder cmake/GameDeps.cmake does not name; add it there")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${root}/src/game" "${root}/src/game/*.h" "${root}/src/game/*.cpp")
foreach(file ${files})
  string(REGEX REPLACE "/.*$" "" from "${file}")
  if(NOT from IN_LIST folders)
    continue()  # reported above
  endif()
  file(STRINGS "${root}/src/game/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    string(REGEX REPLACE "^game/([^/]*)/.*$" "\\1" to "${included}")
    if(NOT to STREQUAL from AND NOT to IN_LIST uses_${from})
      list(JOIN uses_${from} " " allowed)
      if(allowed STREQUAL "")
        set(allowed "no other game folder")
      endif()
      list(APPEND failures "src/game/${file}: ${from} may not use ${to} (${included}), it may use only: ${allowed}")
    endif()
  endforeach()
endforeach()

# A loop among the allowed uses would let a loop of includes pass the test above.
include("${CMAKE_CURRENT_LIST_DIR}/FolderLoops.cmake")
check_folders_form_no_loop("cmake/GameDeps.cmake: the game folders" ${folders})

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "includes against the direction of the game's folders:\n  ${text}")
endif()
list(LENGTH files nfiles)
message(STATUS "game folders: ${nfiles} files, every include between folders allowed, no loop")
