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

# corvella_installed_program(<variable> <bindir>): the program as the installed desktop entries start
# it, read while the install runs: "<prefix>/<bindir>/corvella", or the bare name "corvella" where
# that is the system's own /usr/bin, which is on every PATH.
function(corvella_installed_program variable bindir)
    corvella_installed_path(program "${bindir}/corvella")
    if(program STREQUAL "/usr/bin/corvella")
        set(program "corvella")
    endif()
    set(${variable} "${program}" PARENT_SCOPE)
endfunction()

# corvella_install_desktop_entry(<template> <work folder> <bindir> <destination>): run by the
# install, not when the build is configured, so that the entry starts the program where this install
# puts it: "<prefix>/<bindir>/corvella" for the prefix given to `cmake --install --prefix` (or the
# configured one), and the bare name "corvella" where that is the system's own /usr/bin, which is on
# every PATH. <bindir> and <destination> are relative to the prefix unless absolute; DESTDIR, where
# set, is put in front of where the entry goes but is no part of its command.
function(corvella_install_desktop_entry template work_folder bindir destination)
    corvella_installed_program(program "${bindir}")
    corvella_installed_path(destination "${destination}")
    corvella_configure_desktop_entry("${template}" "${work_folder}/corvella.desktop" "${program}")
    file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${work_folder}/corvella.desktop")
endfunction()

# corvella_install_convert_entry(<tool> <work folder> <bindir> <destination>): installs the
# conversion entry of "Open With" as the program makes it, written by <tool> (the build's
# corvella-convert-entry, from the program's own code and catalogues), starting the program where
# this install puts it, as corvella_install_desktop_entry does. With the entry among the system's,
# the installed program keeps none in the user's folder.
function(corvella_install_convert_entry tool work_folder bindir destination)
    if(NOT EXISTS "${tool}")
        message(FATAL_ERROR "${tool} is missing: build the target corvella-convert-entry before installing")
    endif()
    corvella_installed_program(program "${bindir}")
    corvella_installed_path(destination "${destination}")
    execute_process(COMMAND "${tool}" --file-name
                    OUTPUT_VARIABLE name ERROR_VARIABLE error RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR name STREQUAL "" OR name MATCHES "/")
        message(FATAL_ERROR "corvella-convert-entry gave no file name for the conversion entry (${result}): ${error}")
    endif()
    execute_process(COMMAND "${tool}" "${program}"
                    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR text STREQUAL "")
        message(FATAL_ERROR "corvella-convert-entry could not write the conversion entry (${result}): ${error}")
    endif()
    file(MAKE_DIRECTORY "${work_folder}")
    file(WRITE "${work_folder}/${name}" "${text}")
    file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${work_folder}/${name}")
endfunction()
