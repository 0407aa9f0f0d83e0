# corvella_configure_desktop_entry(<template> <output> <program>): writes the desktop entry of
# <template> with its Exec line starting <program>. The path is one quoted argument of the Exec
# line: "\", "\"", "`" and "$" behind a backslash, every backslash doubled once more as the entry's
# strings want, and "%" doubled so that it is not taken for a field code.
function(corvella_configure_desktop_entry template output program)
    string(REPLACE "\\" "\\\\\\\\" CORVELLA_DESKTOP_EXEC "${program}")
    string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" CORVELLA_DESKTOP_EXEC "${CORVELLA_DESKTOP_EXEC}")
    string(REPLACE "%" "%%" CORVELLA_DESKTOP_EXEC "${CORVELLA_DESKTOP_EXEC}")
    configure_file("${template}" "${output}" @ONLY)
endfunction()
