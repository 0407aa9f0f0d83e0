# Warning flags for our own targets; third-party headers come in as system includes.
function(corvella_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CORVELLA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Adds the CMakeLists.txt of every area folder that has one; each adds its explicit source list
# to the layer's target with target_sources().
function(corvella_add_areas)
    foreach(area IN LISTS ARGN)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt")
            add_subdirectory(${area})
        endif()
    endforeach()
endfunction()
