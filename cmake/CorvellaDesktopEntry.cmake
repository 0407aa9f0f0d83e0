include("${CMAKE_CURRENT_LIST_DIR}/CorvellaInstallPaths.cmake")

# corvella_configure_desktop_entry(<template> <output> <program>): writes the desktop entry of
# <template> with its Exec line starting <program>. The path is one quoted argument of the Exec
# line: "\", "\"", "`" and "$" behind a backslash, every backslash doubled once more as the entry's
# strings want, and "%" doubled so that it is not taken for a field code. GIO looks for the program
# before it reads "%%" as "%", so a path with "%" is handed to env, which GIO finds as it is.
function(corvella_configure_desktop_entry template output program)
    string(REPLACE "\\" "\\\\\\\\" CORVELLA_DESKTOP_EXEC "${program}")
    string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" CORVELLA_DESKTOP_EXEC "${CORVELLA_DESKTOP_EXEC}")
    string(REPLACE "%" "%%" CORVELLA_DESKTOP_EXEC "${CORVELLA_DESKTOP_EXEC}")
    set(CORVELLA_DESKTOP_EXEC "\"${CORVELLA_DESKTOP_EXEC}\"")
    if(program MATCHES "%")
        set(CORVELLA_DESKTOP_EXEC "/usr/bin/env ${CORVELLA_DESKTOP_EXEC}")
    endif()
    configure_file("${template}" "${output}" @ONLY)
endfunction()

# corvella_install_desktop_entry(<template> <work folder> <bindir> <destination>): run by the
# install, not when the build is configured, so that the entry starts the program where this install
# puts it: "<prefix>/<bindir>/corvella" for the prefix given to `cmake --install --prefix` (or the
# configured one), and the bare name "corvella" where that is the system's own /usr/bin, which is on
# every PATH. <bindir> and <destination> are relative to the prefix unless absolute; DESTDIR, where
# set, is put in front of where the entry goes but is no part of its command.
function(corvella_install_desktop_entry template work_folder bindir destination)
    corvella_installed_path(program "${bindir}/corvella")
    if(program STREQUAL "/usr/bin/corvella")
        set(program "corvella")
    endif()
    corvella_installed_path(destination "${destination}")
    corvella_configure_desktop_entry("${template}" "${work_folder}/corvella.desktop" "${program}")
    file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${work_folder}/corvella.desktop")
endfunction()
