# Corvella's GNOME Shell extension, in its two builds with one uuid: "legacy" for GNOME Shell 43 and
# 44 (`imports`), "modules" for 45 and later (ES modules). Both are made at configure time from
# packaging/gnome-shell-extension: the shared service between the imports and the extension class
# of each shell.
#
# corvella_make_shell_extension(<variant> <output folder>): writes extension.js and metadata.json
# of <variant> into <output folder>.
#
# corvella_shell_extension_metadata(<variant> <output folder> [<program>]): writes metadata.json of
# <variant> into <output folder>. With <program>, the extension answers only callers that run that
# program.
#
# corvella_install_shell_extension(...): see below; run by the install.
include("${CMAKE_CURRENT_LIST_DIR}/CorvellaInstallPaths.cmake")

set(CORVELLA_SHELL_EXTENSION_UUID "corvella-window-tools@morvantelsie.com")
# Also found when an install includes this file, where no project is defined.
cmake_path(SET CORVELLA_SHELL_EXTENSION_SOURCE NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../packaging/gnome-shell-extension")

function(corvella_shell_extension_metadata variant output)
    if(variant STREQUAL "legacy")
        set(CORVELLA_SHELL_VERSIONS "\"43\", \"44\"")
    elseif(variant STREQUAL "modules")
        set(CORVELLA_SHELL_VERSIONS "\"45\", \"46\", \"47\", \"48\"")
    else()
        message(FATAL_ERROR "unknown GNOME Shell extension build \"${variant}\"")
    endif()
    set(CORVELLA_SHELL_PROGRAM_ENTRY "")
    if(ARGC GREATER 2)
        # A JSON string: backslashes and quotes behind a backslash.
        string(REPLACE "\\" "\\\\" program "${ARGV2}")
        string(REPLACE "\"" "\\\"" program "${program}")
        set(CORVELLA_SHELL_PROGRAM_ENTRY ",\n  \"corvella-program\": \"${program}\"")
    endif()
    configure_file("${CORVELLA_SHELL_EXTENSION_SOURCE}/metadata.json.in" "${output}/metadata.json" @ONLY)
endfunction()

function(corvella_make_shell_extension variant output)
    if(variant STREQUAL "legacy")
        set(head "legacy-head.js")
        set(tail "legacy-tail.js")
    elseif(variant STREQUAL "modules")
        set(head "module-head.js")
        set(tail "module-tail.js")
    else()
        message(FATAL_ERROR "unknown GNOME Shell extension build \"${variant}\"")
    endif()
    set(text "")
    foreach(part IN ITEMS "${head}" "service.js" "${tail}")
        file(READ "${CORVELLA_SHELL_EXTENSION_SOURCE}/${part}" content)
        string(APPEND text "${content}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${CORVELLA_SHELL_EXTENSION_SOURCE}/${part}")
    endforeach()
    file(CONFIGURE OUTPUT "${output}/extension.js" CONTENT "${text}" @ONLY)
    corvella_shell_extension_metadata("${variant}" "${output}")
endfunction()

# corvella_install_shell_extension(<variant> <built folder> <work folder> <bindir> <destination>):
# run by the install, not when the build is configured, so that the extension answers the program
# where this install puts it: "<prefix>/<bindir>/corvella" for the prefix given to
# `cmake --install --prefix` (or the configured one). Installs extension.js of <built folder> (the
# <variant> build) with its metadata.json, which names that program, as the folder named by the
# uuid in <destination>. <bindir> and <destination> are relative to the prefix unless absolute;
# DESTDIR, where set, is put in front of where the extension goes but is no part of the program.
function(corvella_install_shell_extension variant built work_folder bindir destination)
    corvella_installed_path(program "${bindir}/corvella")
    corvella_installed_path(destination "${destination}")
    set(folder "${work_folder}/${CORVELLA_SHELL_EXTENSION_UUID}")
    file(REMOVE_RECURSE "${folder}")
    file(COPY "${built}/extension.js" DESTINATION "${folder}")
    corvella_shell_extension_metadata("${variant}" "${folder}" "${program}")
    file(INSTALL DESTINATION "${destination}" TYPE DIRECTORY FILES "${folder}")
endfunction()
