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

# corvella_refuse_relative_includes(<folders...>): the build of every target made in these folders
# of the repository fails, naming the file and line, while one of its sources has a quoted include
# that does not start at a root of the repository (cmake/CheckIncludes.cmake): a relative one
# would reach past the include roots above. The check runs again whenever one of the sources
# changes. Called once the targets have their sources.
function(corvella_refuse_relative_includes)
    foreach(folder IN LISTS ARGN)
        get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}/${folder}" PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
                continue()
            endif()
            get_target_property(sources ${target} SOURCES)
            get_target_property(sourceDir ${target} SOURCE_DIR)
            set(checked "")
            foreach(source IN LISTS sources)
                if(source MATCHES "\\$<")
                    continue()
                endif()
                if(NOT IS_ABSOLUTE "${source}")
                    set(source "${sourceDir}/${source}")
                endif()
                cmake_path(NORMAL_PATH source)
                # Sources of the repository only: the build folder may lie inside it.
                cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${source}" inTree)
                cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${source}" generated)
                if(inTree AND NOT generated AND source MATCHES "\\.(h|hpp|c|cc|cpp|cxx)$")
                    list(APPEND checked "${source}")
                endif()
            endforeach()
            if(NOT checked)
                continue()
            endif()
            set(ruleDir "${PROJECT_BINARY_DIR}/include-rule")
            list(JOIN checked "\n" listed)
            file(CONFIGURE OUTPUT "${ruleDir}/${target}.sources" CONTENT "${listed}\n" @ONLY)
            add_custom_command(
                OUTPUT "${ruleDir}/${target}.stamp"
                COMMAND "${CMAKE_COMMAND}" "-DSOURCES_LIST=${ruleDir}/${target}.sources"
                        "-DSTAMP=${ruleDir}/${target}.stamp" -P "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
                DEPENDS ${checked} "${ruleDir}/${target}.sources" "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
                COMMENT "Checking the includes of ${target}"
                VERBATIM)
            add_custom_target(${target}_include_rule DEPENDS "${ruleDir}/${target}.stamp")
            add_dependencies(${target} ${target}_include_rule)
        endforeach()
    endforeach()
endfunction()
