# Precompiled headers: the standard library's, Qt's and GoogleTest's headers that most sources of a
# layer include, parsed once per layer instead of once per source. Each family is compiled by one
# target and reused by every other target of the family, whose flags agree with it (the same
# preset, sanitizers and language; a PCH the compiler cannot use fails the build under
# -Winvalid-pch and warnings as errors, so a family never quietly falls back to parsing).
# Only the system's and the libraries' headers go in: the project's own headers stay included where
# they are used, so the include roots of the layers and rooms keep what each may see.
#
# ccache caches both the header's compilation and every source built on it; the launcher sets the
# sloppiness that needs (cmake/ccache-launcher.in).

# On by default in debug builds (the test preset) only: in an optimised build GCC 12 then reports
# its false alarms about the standard library's inlined code (-Warray-bounds in std::string's
# operator+) that it keeps quiet when the same header is included as a system header.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(corvella_pch_default ON)
else()
    set(corvella_pch_default OFF)
endif()
option(CORVELLA_PRECOMPILE_HEADERS "Precompile the standard library's, Qt's and GoogleTest's headers per layer"
       ${corvella_pch_default})

set(corvella_pch_standard
    <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <set> <string>
    <string_view> <utility> <vector>)
# The host and everything above it also work with files, threads and system errors.
set(corvella_pch_system ${corvella_pch_standard} <chrono> <filesystem> <mutex> <system_error>)
# The application's views and models, and their tests. (Not <QApplication>: it declares the X
# server's Display in the global namespace, a name tests that talk to the X server use for their own.)
set(corvella_pch_qt_widgets
    <QObject> <QString> <QCoreApplication> <QWidget> <QLabel> <QPushButton> <QVBoxLayout>
    <QHBoxLayout> <QPainter> <QIcon>)
set(corvella_pch_gtest <gtest/gtest.h>)

# corvella_precompiled_headers(<target> COMPILES <family>): compiles the headers of <family> for
# <target>. corvella_precompiled_headers(<target> REUSES <family>): builds <target> on the headers
# of <family>, compiled by the target named with COMPILES. Nothing while CORVELLA_PRECOMPILE_HEADERS
# is off, nor in a fuzz build.
set_property(GLOBAL PROPERTY corvella_pch_family_core ${corvella_pch_standard})
set_property(GLOBAL PROPERTY corvella_pch_family_host ${corvella_pch_system})
set_property(GLOBAL PROPERTY corvella_pch_family_app ${corvella_pch_system} ${corvella_pch_qt_widgets})
set_property(GLOBAL PROPERTY corvella_pch_family_core-tests ${corvella_pch_standard} ${corvella_pch_gtest})
set_property(GLOBAL PROPERTY corvella_pch_family_tests
             ${corvella_pch_system} ${corvella_pch_qt_widgets} ${corvella_pch_gtest})

function(corvella_precompiled_headers target mode family)
    if(NOT CORVELLA_PRECOMPILE_HEADERS OR CORVELLA_BUILD_FUZZERS)
        return()
    endif()
    get_property(headers GLOBAL PROPERTY corvella_pch_family_${family})
    get_property(owner GLOBAL PROPERTY corvella_pch_owner_${family})
    if(mode STREQUAL "COMPILES" AND headers AND NOT owner)
        target_precompile_headers(${target} PRIVATE ${headers})
        set_property(GLOBAL PROPERTY corvella_pch_owner_${family} ${target})
    elseif(mode STREQUAL "REUSES" AND owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        message(FATAL_ERROR "corvella_precompiled_headers(${target} ${mode} ${family}): the family is "
                            "unknown, compiled already (by '${owner}'), or not compiled yet")
    endif()
endfunction()
