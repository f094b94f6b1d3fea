# SPDX-License-Identifier: MIT
# Modules: one library target per folder of the code (or per named set of files), whose
# includes the build checks against the links the target declares.
#
#   tidepool_module(NAME [DIRS dir...] [FILES file...] [EXCLUDE file...])
#       a static library of every .cpp and .h directly in each DIR (paths relative to the
#       calling CMakeLists.txt) and of the FILES; link it with target_link_libraries as usual.
#   tidepool_layered(TARGET...)
#       puts targets made otherwise (programs, shared libraries) under the same check.
#   tidepool_system_header(PREFIX TARGET)
#       a system header (or a prefix ending in / or _) that only TARGET's linkers may include.
#   tidepool_game_modules()
#       adds the game's folders, one library each, from the bottom up.
#
# TIDEPOOL_FOLDER_LAYERS orders the folders of the code from the bottom up, one layer an
# entry; the folders of one layer stand side by side. Besides the links, the check holds
# every file to it: a file includes only from its own folder and from folders of lower
# layers, never from one above or beside its own (so an activity never includes another).
# Folders it does not name (tests, benchmarks, tools) may include anything they link.
#   tidepool_layering_check()
#       called once at the end of the top-level CMakeLists.txt: writes the module graph and
#       adds the check (tools/check_layers.py) that every layered target builds after, so an
#       include that crosses the graph fails the build.

function(tidepool_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DIRS;FILES;EXCLUDE")
  set(files "")
  foreach(dir IN LISTS arg_DIRS)
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    foreach(f IN LISTS found)
      cmake_path(SET f NORMALIZE "${f}")
      list(APPEND files ${f})
    endforeach()
  endforeach()
  foreach(f IN LISTS arg_FILES)
    cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND files ${f})
  endforeach()
  foreach(f IN LISTS arg_EXCLUDE)
    cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(REMOVE_ITEM files ${f})
  endforeach()
  list(SORT files)
  add_library(${name} STATIC ${files})
  tidepool_layered(${name})
endfunction()

function(tidepool_layered)
  set_property(GLOBAL APPEND PROPERTY TIDEPOOL_LAYERED_TARGETS ${ARGN})
endfunction()

function(tidepool_system_header prefix target)
  if(TARGET ${target})
    set_property(GLOBAL APPEND PROPERTY TIDEPOOL_SYSTEM_HEADERS "header\t${prefix}\t${target}")
  endif()
endfunction()

# The absolute paths of a target's files.
function(_tidepool_target_files target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(files "")
  foreach(f IN LISTS sources)
    if(f MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH f BASE_DIRECTORY ${dir} NORMALIZE)
    list(APPEND files ${f})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A link list with the markers of links made from other folders taken out.
function(_tidepool_links target property out)
  get_target_property(links ${target} ${property})
  if(NOT links)
    set(links "")
  endif()
  list(FILTER links EXCLUDE REGEX "^::@")
  set(${out} ${links} PARENT_SCOPE)
endfunction()

function(tidepool_layering_check)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  get_property(layered GLOBAL PROPERTY TIDEPOOL_LAYERED_TARGETS)
  get_property(system_headers GLOBAL PROPERTY TIDEPOOL_SYSTEM_HEADERS)
  # Every target the layered ones reach, so that what an interface target passes on counts.
  set(queue ${layered})
  set(seen "")
  set(text "")
  set(all_files "")
  while(queue)
    list(POP_FRONT queue target)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" target "${target}")
    if(NOT TARGET ${target} OR target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(type ${target} TYPE)
    set(files "")
    set(links "")
    if(target IN_LIST layered)
      _tidepool_target_files(${target} files)
      list(APPEND all_files ${files})
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(imported ${target} IMPORTED)
      if(NOT imported)
        _tidepool_links(${target} LINK_LIBRARIES links)
      endif()
    endif()
    _tidepool_links(${target} INTERFACE_LINK_LIBRARIES iface)
    list(APPEND queue ${links} ${iface})
    string(APPEND text "${target}\t${files}\t${links}\t${iface}\n")
  endwhile()
  foreach(line IN LISTS system_headers)
    string(APPEND text "${line}\n")
  endforeach()
  set(rank 0)
  foreach(layer IN LISTS TIDEPOOL_FOLDER_LAYERS)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      string(APPEND text "layer\t${rank}\t${folder}\n")
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(manifest ${CMAKE_BINARY_DIR}/module_graph.txt)
  file(CONFIGURE OUTPUT ${manifest} CONTENT "${text}" @ONLY)

  set(script ${CMAKE_SOURCE_DIR}/tools/check_layers.py)
  set(stamp ${CMAKE_BINARY_DIR}/module_graph.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${script} ${CMAKE_SOURCE_DIR} ${manifest} ${stamp}
    DEPENDS ${script} ${manifest} ${all_files}
    COMMENT "Checking every include against the module graph"
    VERBATIM)
  add_custom_target(layering ALL DEPENDS ${stamp})
  foreach(target IN LISTS layered)
    add_dependencies(${target} layering)
  endforeach()
endfunction()

# The game's folders, each a library of its own, from the bottom up: the shell below every
# screen, the widgets and the settings panel, the screens, and the app above them all. The
# engine sits below them and the hosts above.
set(TIDEPOOL_GAME_LAYERS shell "widgets settings" "menus spa makeup dressup" app)
set(TIDEPOOL_FOLDER_LAYERS engine ${TIDEPOOL_GAME_LAYERS} hosts)

macro(tidepool_game_modules)
  foreach(tidepool_layer IN LISTS TIDEPOOL_GAME_LAYERS)
    string(REPLACE " " ";" tidepool_dirs "${tidepool_layer}")
    foreach(tidepool_dir IN LISTS tidepool_dirs)
      add_subdirectory(${tidepool_dir})
    endforeach()
  endforeach()
endmacro()
