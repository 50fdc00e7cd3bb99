# Checks that the program's folders depend one way, by the files they include. Each floor may include
# its own folder and what the table below names, nothing else:
#   platform/      the platform layers, beneath everything
#   schema/        the note database as an installation creates it, on the platform layers
#   app/           the services shared by the shell and the note windows (connection, grid fill, error
#                  log, rounding), beneath both
#   notes/         the note windows and their store; they call the report runner through its program
#                  side only
#   notes/store/   the note store with the amounts in words it stores: no window and nothing of the
#                  windows' modules, only the data layer and the rounding
#   shell/         the application shell; it opens the note windows, never the other way round
#   controls/, datecontrols/   control libraries that know nothing of the application; the gallery
#                  program pictures both
#   reportrunner/, filedownload/   the report runner and the download control libraries
#   setup/         the set-up program, on the schema
# A file is judged by the innermost folder of the table that holds it. Both forms of include are read,
# "…" and <…>, and the path is judged as the compiler finds it: a "…" include names a file beside the
# includer when one is there, otherwise (and always for <…>) a path from the source folder; "." and
# ".." in it are resolved first. An include whose path starts with no folder of the source (a system
# or toolkit header, or a generated file) is not judged; one whose ".." climb out of the source is
# refused, since through another folder the compiler searches it may name any file of the source.
# (CMake links the same floors: in the test build the linker refuses a call the wrong way, though not
# the include of a header that has no out-of-line call, which only this check sees.)
# Run as: cmake -DSOURCE_DIR=<source folder> -P CheckLayering.cmake
cmake_minimum_required(VERSION 3.25)

# "folder|allowed include prefixes" (a prefix ending in "/" names a folder)
set(rules
    "platform|"
    "schema|platform/"
    "app|platform/ schema/"
    "notes|platform/ app/ reportrunner/ReportCall.h"
    "notes/store|platform/db/ app/Rounding.h"
    "shell|platform/ app/ notes/"
    "controls|platform/"
    "controls/gallery|platform/ controls/ datecontrols/"
    "datecontrols|platform/"
    "reportrunner|platform/"
    "filedownload|platform/"
    "setup|platform/ schema/")

# The rules by folder, the innermost folder first.
set(folders "")
foreach(rule ${rules})
    string(REGEX REPLACE "\\|.*" "" folder "${rule}")
    string(REGEX REPLACE "^[^|]*\\|" "" allowed "${rule}")
    separate_arguments(allowed_${folder} UNIX_COMMAND "${folder}/ ${allowed}")
    list(APPEND folders "${folder}")
endforeach()
list(SORT folders ORDER DESCENDING)

set(violations "")
set(judged "")
foreach(folder ${folders})
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source ${sources})
        if(source IN_LIST judged)
            continue()
        endif()
        list(APPEND judged "${source}")
        get_filename_component(source_dir "${source}" DIRECTORY)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line ${includes})
            if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
                set(included "${CMAKE_MATCH_1}")
                set(quoted TRUE)
            elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
                set(included "${CMAKE_MATCH_1}")
                set(quoted FALSE)
            else()
                continue()
            endif()
            # The file as the compiler finds it, named from the source folder.
            if(quoted AND EXISTS "${source_dir}/${included}")
                cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE found)
            else()
                cmake_path(ABSOLUTE_PATH included BASE_DIRECTORY "${SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE found)
            endif()
            cmake_path(IS_PREFIX SOURCE_DIR "${found}" NORMALIZE inside)
            if(NOT inside)
                # A path that climbs out of the source by ".." may come back into it through any
                # folder the compiler searches (a build folder inside the source among them): it
                # is refused, whatever it names.
                if(included MATCHES "(^|/)\\.\\.(/|$)")
                    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
                    string(APPEND violations "  ${name} includes ${included}, a path that leaves the source\n")
                endif()
                continue()
            endif()
            cmake_path(RELATIVE_PATH found BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE included)
            string(REGEX MATCH "^[^/]*" top "${included}")
            if(included STREQUAL top OR NOT IS_DIRECTORY "${SOURCE_DIR}/${top}")
                continue()
            endif()
            set(allowed FALSE)
            foreach(prefix ${allowed_${folder}})
                string(FIND "${included}" "${prefix}" at)
                if(at EQUAL 0)
                    set(allowed TRUE)
                endif()
            endforeach()
            if(NOT allowed)
                file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
                string(APPEND violations "  ${name} includes ${included}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes against the folders' layering:\n${violations}")
endif()
message(STATUS "Every folder includes only what lies beneath it")
