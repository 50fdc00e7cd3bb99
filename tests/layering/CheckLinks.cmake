# Checks that libraries load none of the libraries named: what `ldd` lists for each of LIBRARIES
# ("|" between them) must name none of FORBIDDEN ("|" between them), however it comes to be loaded.
# Run as: cmake -DLIBRARIES=<a.so|b.so> -DFORBIDDEN=<libx|liby> -P CheckLinks.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" libraries "${LIBRARIES}")
string(REPLACE "|" ";" forbidden "${FORBIDDEN}")
set(violations "")
foreach(library ${libraries})
    execute_process(COMMAND ldd "${library}" RESULT_VARIABLE result OUTPUT_VARIABLE loaded ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "ldd could not read ${library}: ${error}")
    endif()
    foreach(name ${forbidden})
        if(loaded MATCHES "(^|[ \t/])${name}\\.so")
            get_filename_component(shown "${library}" NAME)
            string(APPEND violations "  ${shown} loads ${name}\n")
        endif()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Libraries load what lies beside or above them:\n${violations}")
endif()
message(STATUS "No library loads what it does not use")
