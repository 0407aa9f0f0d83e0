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

option(CORVELLA_PRECOMPILE_HEADERS "Precompile the standard library's, Qt's and GoogleTest's headers per layer" ON)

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

# corvella_precompile_headers(<target> <family>): compiles the headers of <family> for <target>.
# corvella_reuse_precompiled_headers(<target> <family>): builds <target> on the precompiled
# headers of <family>, compiled by the target its corvella_precompile_headers call named.
# Both do nothing while CORVELLA_PRECOMPILE_HEADERS is off, and in a fuzz build.
set_property(GLOBAL PROPERTY corvella_pch_family_core ${corvella_pch_standard})
set_property(GLOBAL PROPERTY corvella_pch_family_host ${corvella_pch_system})
set_property(GLOBAL PROPERTY corvella_pch_family_app ${corvella_pch_system} ${corvella_pch_qt_widgets})
set_property(GLOBAL PROPERTY corvella_pch_family_core-tests ${corvella_pch_standard} ${corvella_pch_gtest})
set_property(GLOBAL PROPERTY corvella_pch_family_tests
             ${corvella_pch_system} ${corvella_pch_qt_widgets} ${corvella_pch_gtest})

function(corvella_precompile_headers target family)
    if(NOT CORVELLA_PRECOMPILE_HEADERS OR CORVELLA_BUILD_FUZZERS)
        return()
    endif()
    get_property(headers GLOBAL PROPERTY corvella_pch_family_${family})
    if(NOT headers)
        message(FATAL_ERROR "corvella_precompile_headers(${target}): no family ${family}")
    endif()
    get_property(owner GLOBAL PROPERTY corvella_pch_owner_${family})
    if(owner)
        message(FATAL_ERROR "corvella_precompile_headers(${target}): ${owner} already compiles ${family}")
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY corvella_pch_owner_${family} ${target})
endfunction()

function(corvella_reuse_precompiled_headers target family)
    if(NOT CORVELLA_PRECOMPILE_HEADERS OR CORVELLA_BUILD_FUZZERS)
        return()
    endif()
    get_property(owner GLOBAL PROPERTY corvella_pch_owner_${family})
    if(NOT owner)
        message(FATAL_ERROR "corvella_reuse_precompiled_headers(${target}): nothing compiles ${family} yet")
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
