# Fails when a source file of app/ includes a layer it must not know.
# Run by ctest: cmake -DSOURCE_DIR=<repository>/src -P CheckIncludes.cmake
#
#   state, foundation, models, signing, services,
#   viewmodels                                      never include app/shell/
#   state, foundation, viewmodels                   never include app/pages/
#   state, foundation                               never include app/services/
#   foundation                                      never includes app/state/
#   foundation, services                            never include app/viewmodels/
#   anything under app/                             never includes host/

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# Each rule: the folders below app/ it covers ("*" for all of app/), then
# the folder they must not include from, however the include spells it
# ("app/shell/...", "shell/...", "../shell/...").
set(rules
  "state,foundation,models,signing,services,viewmodels=shell/"
  "state,foundation,viewmodels=pages/"
  "state,foundation=services/"
  "foundation=state/"
  "foundation,services=viewmodels/"
  "*=host/")

set(violations "")
foreach(rule IN LISTS rules)
  string(REPLACE "=" ";" parts "${rule}")
  list(GET parts 0 folders)
  list(GET parts 1 forbidden)
  string(REPLACE "," ";" folders "${folders}")
  foreach(folder IN LISTS folders)
    if(folder STREQUAL "*")
      set(folder "")
    endif()
    file(GLOB_RECURSE files "${SOURCE_DIR}/app/${folder}/*.h" "${SOURCE_DIR}/app/${folder}/*.cpp")
    foreach(file IN LISTS files)
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](\\.\\./)*(app/)?${forbidden}")
      foreach(line IN LISTS lines)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        string(STRIP "${line}" line)
        list(APPEND violations "src/${shown}: ${line}")
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(REMOVE_DUPLICATES violations)
  list(JOIN violations "\n  " shown)
  message(FATAL_ERROR "Includes across the layer rules of app/:\n  ${shown}")
endif()
message(STATUS "The include rules of app/ hold.")
