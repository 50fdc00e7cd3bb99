# Cases for CheckLayering.cmake: each builds a small source tree holding one file with one include
# and runs the check over it; the check must refuse the wrong-way includes whichever way they are
# written and accept the allowed ones.
# Run as: cmake -DCHECK=<CheckLayering.cmake> -DWORK_DIR=<scratch folder> -P LayeringCases.cmake
cmake_minimum_required(VERSION 3.25)

# "expected|file|include line"
set(cases
    "refused|app/Fill.cpp|#include <notes/MdlSenet.h>"
    "refused|app/Fill.cpp|#include \"app/../notes/store/NoteValues.h\""
    "refused|app/Fill.cpp|#  include   <./notes/store/NoteValues.h>"
    "refused|notes/store/NoteStore.cpp|#include \"../FrmSenet.h\""
    "refused|notes/store/NoteStore.cpp|#include <notes/FrmSenet.h>"
    "refused|controls/Button.cpp|#include <platform/../app/Connection.h>"
    "refused|datecontrols/DateParts.cpp|#include <../../../../app/Connection.h>"
    "refused|datecontrols/DateParts.cpp|#include \"../../../../app/Connection.h\""
    "refused|datecontrols/DateParts.cpp|#include <../platform/Calendar.h>"
    "refused|app/Fill.cpp|#include \"../../elsewhere/Header.h\""
    "accepted|notes/FrmSenet.cpp|#include <app/Connection.h>"
    "accepted|notes/FrmSenet.cpp|#include \"store/NoteValues.h\""
    "accepted|notes/store/NoteStore.cpp|#include \"NoteValues.h\""
    "accepted|notes/store/NoteStore.cpp|#include <notes/store/../store/NoteValues.h>"
    "accepted|app/Fill.cpp|#include <QString>"
    "accepted|app/Fill.cpp|#include <QtWidgets/QWidget>")

set(failures "")
set(number 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 expected)
    list(GET fields 1 file)
    list(GET fields 2 include)
    math(EXPR number "${number} + 1")
    set(tree "${WORK_DIR}/case${number}")
    file(REMOVE_RECURSE "${tree}")
    # The headers the includes name, so that a path beside the includer is found as the compiler would.
    foreach(header app/Connection.h notes/MdlSenet.h notes/FrmSenet.h notes/store/NoteValues.h)
        file(WRITE "${tree}/${header}" "#pragma once\n")
    endforeach()
    file(MAKE_DIRECTORY "${tree}/platform" "${tree}/controls")
    file(WRITE "${tree}/${file}" "${include}\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -P "${CHECK}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        set(outcome accepted)
    else()
        set(outcome refused)
    endif()
    if(NOT outcome STREQUAL expected)
        string(APPEND failures "  ${file}: '${include}' was ${outcome}, should be ${expected}\n${output}\n")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The layering check judged includes wrongly:\n${failures}")
endif()
message(STATUS "${number} include cases judged as expected")
