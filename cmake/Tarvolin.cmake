# Shared build settings and helpers.

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

if(TARVOLIN_FUZZ)
    # Undefined behaviour stops a fuzz target as a crash does, so that its input is kept.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TARVOLIN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # Debug information kept compressed: the test build needs far less disk, and stack traces and
    # the debugger read it as before.
    add_compile_options(-gz)
    add_link_options(-gz)
endif()

# A shared library leaves no symbol undefined: it links every library it calls, so that in the test
# build (where the floors' libraries are shared) a call into a floor the library does not link, one
# above it, fails at link time. (clang's sanitizers leave their runtime to the executable.)
if(NOT TARVOLIN_FUZZ)
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,--no-undefined")
endif()

# Adds every direct subfolder of `dir` that holds a CMakeLists.txt, in name order, so that a new
# folder joins the build without touching the folder above it.
function(tarvolin_add_subdirectories dir)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
            add_subdirectory(${dir}/${child})
        endif()
    endforeach()
endfunction()

# tarvolin_stage(target): puts a built executable or shared library into the program folder.
function(tarvolin_stage target)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${TARVOLIN_STAGE_DIR}
        LIBRARY_OUTPUT_DIRECTORY ${TARVOLIN_STAGE_DIR}
        BUILD_RPATH "$ORIGIN"
        INSTALL_RPATH "$ORIGIN")
endfunction()

# tarvolin_tool(target): puts a helper program into build/tools.
function(tarvolin_tool target)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TARVOLIN_TOOLS_DIR})
endfunction()
