# Warning flags for our own targets; third-party headers come in as system includes.
function(corvella_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CORVELLA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Adds the CMakeLists.txt of every listed area folder; each adds its explicit source list to the
# layer's target with target_sources(). A listed folder without one is a mistake in the list.
function(corvella_add_areas)
    foreach(area IN LISTS ARGN)
        if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt")
            message(FATAL_ERROR "The area folder ${CMAKE_CURRENT_SOURCE_DIR}/${area} has no CMakeLists.txt")
        endif()
        add_subdirectory(${area})
    endforeach()
endfunction()

# corvella_include_root(<name> <folders...>): a folder in the build tree that holds a link to each
# named folder of the repository (a layer, "CorvellaCore", or a room of one, "CorvellaApp/Shell")
# and nothing else. A target whose include path is that folder can include from those folders
# only; anything else fails to compile.
function(corvella_include_root name)
    set(root "${PROJECT_BINARY_DIR}/include/${name}")
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}")
    foreach(folder IN LISTS ARGN)
        get_filename_component(parent "${root}/${folder}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endforeach()
endfunction()

# The include path of a layer's target: its own include root (see corvella_include_root).
function(corvella_target_include_root target visibility name)
    target_include_directories(${target} ${visibility} "${PROJECT_BINARY_DIR}/include/${name}")
endfunction()
