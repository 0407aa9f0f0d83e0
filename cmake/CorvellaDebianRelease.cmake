# The Debian release this build is configured on, read from /etc/os-release: CORVELLA_DEBIAN_RELEASE
# ("12", "13"; empty elsewhere) and CORVELLA_DEBIAN_CODENAME ("bookworm", "trixie"). The release
# decides the GNOME Shell extension build an install ships (GNOME 43 on Debian 12 loads the legacy
# build, GNOME 48 on Debian 13 the ES-module one) and the name of the Debian package, whose
# libraries are the ones this release has.
set(CORVELLA_DEBIAN_RELEASE "")
set(CORVELLA_DEBIAN_CODENAME "")
if(EXISTS "/etc/os-release")
    file(STRINGS "/etc/os-release" os_release_lines REGEX "^(ID|VERSION_ID|VERSION_CODENAME)=")
    set(os_id "")
    set(os_version "")
    set(os_codename "")
    foreach(line IN LISTS os_release_lines)
        if(line MATCHES "^([A-Z_]+)=\"?([^\"]*)\"?$")
            if(CMAKE_MATCH_1 STREQUAL "ID")
                set(os_id "${CMAKE_MATCH_2}")
            elseif(CMAKE_MATCH_1 STREQUAL "VERSION_ID")
                set(os_version "${CMAKE_MATCH_2}")
            elseif(CMAKE_MATCH_1 STREQUAL "VERSION_CODENAME")
                set(os_codename "${CMAKE_MATCH_2}")
            endif()
        endif()
    endforeach()
    if(os_id STREQUAL "debian" AND os_version MATCHES "^[0-9]+$")
        set(CORVELLA_DEBIAN_RELEASE "${os_version}")
        set(CORVELLA_DEBIAN_CODENAME "${os_codename}")
    endif()
endif()

# A build folder holds one release's compiler, libraries and package: one configured on another
# release (a folder shared with a chroot or a container) is configured afresh, not reused.
if(DEFINED CACHE{CORVELLA_CONFIGURED_DEBIAN_RELEASE} AND
   NOT "$CACHE{CORVELLA_CONFIGURED_DEBIAN_RELEASE}" STREQUAL "${CORVELLA_DEBIAN_RELEASE}")
    message(FATAL_ERROR "${CMAKE_BINARY_DIR} was configured on Debian "
                        "'$CACHE{CORVELLA_CONFIGURED_DEBIAN_RELEASE}', and this is Debian "
                        "'${CORVELLA_DEBIAN_RELEASE}': configure it afresh (cmake --fresh, or "
                        "cmake --workflow --preset package --fresh) or use another build folder")
endif()
set(CORVELLA_CONFIGURED_DEBIAN_RELEASE "${CORVELLA_DEBIAN_RELEASE}" CACHE INTERNAL
    "The Debian release this build folder was configured on")

# The extension build GNOME Shell of this release loads: legacy up to Debian 12 (GNOME 43), the
# ES-module build from Debian 13 on (GNOME 48) and elsewhere.
if(CORVELLA_DEBIAN_RELEASE AND CORVELLA_DEBIAN_RELEASE LESS 13)
    set(CORVELLA_RELEASE_SHELL_EXTENSION "legacy")
else()
    set(CORVELLA_RELEASE_SHELL_EXTENSION "modules")
endif()
