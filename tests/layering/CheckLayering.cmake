# Checks that the program's folders depend one way, by the files they include:
#   platform/  the platform layers, beneath everything
#   app/       the services shared by the shell and the note windows (connection, grid fill, error
#              log, rounding), beneath both
#   notes/     the note windows and their store; the store (notes/store/) uses no window and nothing
#              of the windows' modules, only the data layer and the amount words
#   shell/     the application shell; it opens the note windows, never the other way round
#   controls/, datecontrols/   control libraries that know neither the shell nor the note windows
# Run as: cmake -DSOURCE_DIR=<source folder> -P CheckLayering.cmake

# "folder|forbidden include prefixes" or "folder|only:allowed include prefixes" (a prefix ending in
# "/" names a folder; a folder's own files are always allowed under "only:")
set(rules
    "platform|app/ notes/ shell/ controls/ datecontrols/"
    "app|notes/ shell/ controls/ datecontrols/"
    "notes|shell/"
    "notes/store|only:platform/db/ app/Rounding.h notes/AmountInWords.h"
    "controls|notes/ shell/"
    "datecontrols|notes/ shell/")

set(violations "")
foreach(rule ${rules})
    string(REPLACE "|" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(GET parts 1 forbidden)
    set(only FALSE)
    if(forbidden MATCHES "^only:")
        set(only TRUE)
        string(REGEX REPLACE "^only:" "${folder}/ " forbidden "${forbidden}")
    endif()
    string(REPLACE " " ";" forbidden "${forbidden}")
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
            set(listed FALSE)
            foreach(prefix ${forbidden})
                string(FIND "${included}" "${prefix}" at)
                if(at EQUAL 0)
                    set(listed TRUE)
                endif()
            endforeach()
            if(listed STREQUAL only)
                continue()
            endif()
            file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
            string(APPEND violations "  ${name} includes ${included}\n")
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes against the folders' layering:\n${violations}")
endif()
message(STATUS "Every folder includes only what lies beneath it")
