# Corvella's GNOME Shell extension, in its two builds with one uuid: "legacy" for GNOME Shell 43 and
# 44 (`imports`), "modules" for 45 and later (ES modules). Both are made at configure time from
# packaging/gnome-shell-extension: the shared service between the imports and the extension class
# of each shell.
#
# corvella_make_shell_extension(<variant> <output folder> [<program>]): writes extension.js and
# metadata.json of <variant> into <output folder>. With <program>, the extension answers only
# callers that run that program.
set(CORVELLA_SHELL_EXTENSION_UUID "corvella-window-tools@morvantelsie.com")
set(CORVELLA_SHELL_EXTENSION_SOURCE "${PROJECT_SOURCE_DIR}/packaging/gnome-shell-extension")

function(corvella_make_shell_extension variant output)
    if(variant STREQUAL "legacy")
        set(head "legacy-head.js")
        set(tail "legacy-tail.js")
        set(CORVELLA_SHELL_VERSIONS "\"43\", \"44\"")
    elseif(variant STREQUAL "modules")
        set(head "module-head.js")
        set(tail "module-tail.js")
        set(CORVELLA_SHELL_VERSIONS "\"45\", \"46\", \"47\", \"48\"")
    else()
        message(FATAL_ERROR "unknown GNOME Shell extension build \"${variant}\"")
    endif()
    set(CORVELLA_SHELL_PROGRAM_ENTRY "")
    if(ARGC GREATER 2)
        set(CORVELLA_SHELL_PROGRAM_ENTRY ",\n  \"corvella-program\": \"${ARGV2}\"")
    endif()
    set(text "")
    foreach(part IN ITEMS "${head}" "service.js" "${tail}")
        file(READ "${CORVELLA_SHELL_EXTENSION_SOURCE}/${part}" content)
        string(APPEND text "${content}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${CORVELLA_SHELL_EXTENSION_SOURCE}/${part}")
    endforeach()
    file(CONFIGURE OUTPUT "${output}/extension.js" CONTENT "${text}" @ONLY)
    configure_file("${CORVELLA_SHELL_EXTENSION_SOURCE}/metadata.json.in" "${output}/metadata.json" @ONLY)
endfunction()
