# The engine's folders and the folders each may use: the one list that both
# the libraries (CMakeLists.txt) and the include check (EngineDeps.cmake) read.
# Dependencies point one way: a folder may use only those it names here.
# A backend (a subfolder named here) is a library of its own, apart from its
# parent folder, so the headless build of a folder never needs it.
set(BOWHOLD_ENGINE_FOLDERS
  "core:"
  "input: core"
  "input/sdl: input core"
  "ui: core input"
  "tween: core ui"
  "physics: core"
  "animation: core"
  "render: core ui"
  "render/gles3: render core platform/sdl"
  "audio: core"
  "audio/openal: audio core"
  "platform: core"
  "platform/sdl: core platform"
  "runtime: core input input/sdl ui tween physics animation render render/gles3 audio audio/openal platform platform/sdl"
)

# bowhold_engine_folder(<entry> <out-folder> <out-uses>): splits one entry.
function(bowhold_engine_folder entry folder_var uses_var)
  string(REPLACE ":" ";" parts "${entry};")
  list(GET parts 0 folder)
  list(GET parts 1 uses)
  string(STRIP "${uses}" uses)
  separate_arguments(uses UNIX_COMMAND "${uses}")
  set(${folder_var} "${folder}" PARENT_SCOPE)
  set(${uses_var} "${uses}" PARENT_SCOPE)
endfunction()
