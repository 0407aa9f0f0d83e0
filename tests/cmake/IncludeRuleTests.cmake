# Run as a script: cmake -DWORK_DIR=<folder> -P IncludeRuleTests.cmake
#
# The build's include rule (cmake/CheckIncludes.cmake) on small fixtures: it refuses a quoted
# include that does not start at a root of the repository, naming each one's file and line, and
# lets the rest through.

get_filename_component(repository "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(check "${repository}/cmake/CheckIncludes.cmake")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failures 0)

# checkFixture(<name> <content> <expected exit: 0 or 1> [<lines the output must name>...])
function(checkFixture name content expected)
    set(file "${WORK_DIR}/${name}")
    file(WRITE "${file}" "${content}")
    file(WRITE "${WORK_DIR}/${name}.sources" "${file}\n")
    file(REMOVE "${WORK_DIR}/${name}.stamp")
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCES_LIST=${WORK_DIR}/${name}.sources"
                            "-DSTAMP=${WORK_DIR}/${name}.stamp" -P "${check}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(ok TRUE)
    if(expected EQUAL 0 AND (NOT result EQUAL 0 OR NOT EXISTS "${WORK_DIR}/${name}.stamp"))
        set(ok FALSE)
    endif()
    if(expected EQUAL 1 AND (result EQUAL 0 OR EXISTS "${WORK_DIR}/${name}.stamp"))
        set(ok FALSE)
    endif()
    foreach(line IN LISTS ARGN)
        string(FIND "${output}" "${file}:${line}: error:" at)
        if(at EQUAL -1)
            set(ok FALSE)
        endif()
    endforeach()
    # No line but those expected is named.
    string(REGEX MATCHALL "${name}:[0-9]+: error:" named "${output}")
    list(LENGTH named namedCount)
    list(LENGTH ARGN expectedCount)
    if(NOT namedCount EQUAL expectedCount)
        set(ok FALSE)
    endif()
    if(NOT ok)
        message(NOTICE "FAILED ${name}: exit ${result}, expected ${expected} naming lines [${ARGN}]; "
                       "output:\n${output}")
        math(EXPR failures "${failures} + 1")
        set(failures ${failures} PARENT_SCOPE)
    endif()
endfunction()

checkFixture(roots.cpp [=[
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "Host/Executor.h"
#include "CorvellaCodecs/Codec.h"
#include "tests/support/TemporaryDirectory.h"
#include <QWidget>
#include <vector>
]=] 0)
checkFixture(generated.cpp [=[
#include "CorvellaApp/Settings/PalettesSection.h"
#include "ui_PalettesDialog.h"
#include "moc_PalettesSection.cpp"
#include "PalettesSection.moc"
]=] 0)
# The line of each refused include counts from 1, past blank and commented lines.
checkFixture(relative.cpp [=[
#include "CorvellaApp/MenuBar/AppList.h"

// #include "CorvellaApp/Note.h"; with a semicolon
#include "../App/WindowPresenter.h"
#include "CorvellaApp/MenuBar/SystemTab.h"
  #  include "./Local.h"
#include"Sibling.h"
#include "Host/../CorvellaApp/App/Sneaky.h"
#include "NotAMoc.moc.h"
]=] 1 4 6 7 8 9)
# A header's first line, with nothing before it.
checkFixture(first.h [=[#include "../Up.h"
]=] 1 1)

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} fixture(s) of the include rule failed")
endif()
message(STATUS "the include rule refuses what it should on every fixture")
