# Run as a script: cmake -DSOURCES_LIST=<file> [-DSTAMP=<file>] -P CheckIncludes.cmake
#
# Reads the paths listed in SOURCES_LIST, one a line, and fails naming "file:line" for every quoted
# include that does not start at a root of the repository, or climbs out of it: a relative include
# ("../App/X.h", "Local.h", "Host/../CorvellaApp/X.h") would reach past the include root that keeps
# each layer and room to what it may use.
# What the build generates is fine: Qt's "X.moc", "moc_X.cpp" and "ui_X.h". Includes in angle
# brackets are the system's and the libraries'. On success, touches STAMP when given.

set(roots CorvellaCore Host CorvellaCodecs CorvellaApp tests)

if(NOT DEFINED SOURCES_LIST)
    message(FATAL_ERROR "CheckIncludes.cmake: SOURCES_LIST names no file")
endif()
file(STRINGS "${SOURCES_LIST}" sources)

set(refused 0)
foreach(source IN LISTS sources)
    if(source STREQUAL "")
        continue()
    endif()
    file(READ "${source}" content)
    # Every quoted include with what precedes it on its line; positions follow below.
    string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*\"[^\"\n]*\"" includes "${content}")
    set(rest "${content}")
    set(consumedLines 0)
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "^.*\"([^\"]*)\"$" "\\1" path "${include}")
        string(FIND "${rest}" "${include}" at)
        string(LENGTH "${include}" length)
        string(SUBSTRING "${rest}" 0 ${at} before)
        math(EXPR after "${at} + ${length}")
        string(SUBSTRING "${rest}" ${after} -1 rest)
        # The newlines before the match, and the one the match may start with.
        string(REGEX MATCHALL "\n" newlines "${before}${include}")
        list(LENGTH newlines count)
        math(EXPR consumedLines "${consumedLines} + ${count}")
        math(EXPR line "${consumedLines} + 1")

        set(allowed FALSE)
        foreach(root IN LISTS roots)
            string(FIND "${path}" "${root}/" start)
            if(start EQUAL 0)
                set(allowed TRUE)
            endif()
        endforeach()
        # Nor may it climb out of the root it starts at.
        if(path MATCHES "(^|/)\\.\\.?(/|$)")
            set(allowed FALSE)
        endif()
        if(path MATCHES "^[^/]+\\.moc$" OR path MATCHES "^moc_[^/]+\\.cpp$" OR path MATCHES "^ui_[^/]+\\.h$")
            set(allowed TRUE)
        endif()
        if(NOT allowed)
            # Unwrapped, so that "file:line" reads as a compiler's message does.
            message(NOTICE "${source}:${line}: error: #include \"${path}\" does not start at a root of the "
                           "repository (CorvellaCore/, Host/, CorvellaCodecs/, CorvellaApp/, tests/)")
            math(EXPR refused "${refused} + 1")
        endif()
    endforeach()
endforeach()

if(refused GREATER 0)
    message(FATAL_ERROR "${refused} include(s) above are not written from the repository's root")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
