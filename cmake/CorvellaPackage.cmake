# The Debian package: `cpack` in a build folder packs what `cmake --install` installs (the program,
# its helper and modules, the desktop entry, the icon and whatever else has install rules) under
# /usr. The shared libraries the program and its modules link decide most of Depends
# (dpkg-shlibdeps); the rest are programs and plugins the program loads or starts by name.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "corvella")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Morvantelsie")
set(CPACK_PACKAGE_CONTACT "Corvella maintainers <maintainers@users.noreply.c-seed-08830f1b.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop utility: window switcher, clipboard history, shelf, archives and more")
set(CPACK_PACKAGE_DESCRIPTION
    "Corvella gathers a set of desktop tools behind one status icon and one set of
settings: a window switcher with pictures of the windows, windows pinned above
the others, an encrypted clipboard history, a drop zone shelf for files and
text, extraction of archives next to themselves, conversion of pictures and
videos, a screen color picker, keeping the computer awake, a system monitor
with alerts, and cleanup of caches, large files and leftovers.")
# The package's files lie under /usr whatever prefix the build was configured with, and the install
# runs with that prefix (the files staged below DESTDIR), so that what the install writes into
# files, such as the desktop entry's command, names where the package puts things.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
# A package per Debian release, each built on its release against that release's libraries: the
# version carries the release ("0.1.0+deb12", "0.1.0+deb13"), so the package of the newer release is
# the newer version when a machine is upgraded, and the file is named for it.
if(CORVELLA_DEBIAN_RELEASE)
    set(CORVELLA_PACKAGE_VERSION "${PROJECT_VERSION}+deb${CORVELLA_DEBIAN_RELEASE}")
else()
    set(CORVELLA_PACKAGE_VERSION "${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_VERSION "${CORVELLA_PACKAGE_VERSION}")
find_program(CORVELLA_DPKG dpkg)
if(CORVELLA_DPKG)
    execute_process(COMMAND "${CORVELLA_DPKG}" --print-architecture
                    OUTPUT_VARIABLE CORVELLA_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    set(CORVELLA_PACKAGE_ARCHITECTURE "amd64")
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${CORVELLA_PACKAGE_ARCHITECTURE}")
set(CPACK_DEBIAN_FILE_NAME "corvella_${CORVELLA_PACKAGE_VERSION}_${CORVELLA_PACKAGE_ARCHITECTURE}.deb")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's X11 platform plugin, which Qt loads at start and no linked library names; OpenSSL's
# libcrypto, which the clipboard history loads at its first use and so no linked library names
# either (libssl3t64 is its name from Debian 13 on); 7-Zip, which extracts every archive the
# desktop entry claims; bubblewrap, which confines it (without it 7-Zip would run with the user's
# own rights).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libssl3 | libssl3t64, 7zip, bubblewrap")
# What degrades cleanly without them: RAR archives (claimed only where bsdtar or a 7-Zip with RAR
# is there), emptying the Trash through the file manager (gio), Qt's readers of the less common
# picture formats, and "Open With" of the desktop's file manager, which reads the folder's MIME cache
# that desktop-file-utils keeps.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libarchive-tools, libglib2.0-bin, qt6-image-formats-plugins, desktop-file-utils")
# What Debian's tools and desktops read about the program besides its files: the manual page of
# its command line, the AppStream metainfo that GNOME Software and Discover show it from (its
# launchable is the desktop entry), and in the package's documentation folder the changelog of the
# package and its copyright. The manual page and the changelog are compressed as Debian's policy
# asks (gzip -9n: no name or time stamp in them, so the same sources give the same package).
set(CORVELLA_DEBIAN_DISTRIBUTION "${CORVELLA_DEBIAN_CODENAME}")
if(NOT CORVELLA_DEBIAN_DISTRIBUTION)
    set(CORVELLA_DEBIAN_DISTRIBUTION "unstable")
endif()
set(CORVELLA_DEBIAN_RELEASE_NAME "${CORVELLA_DEBIAN_RELEASE}")
if(CORVELLA_DEBIAN_CODENAME)
    string(APPEND CORVELLA_DEBIAN_RELEASE_NAME " (${CORVELLA_DEBIAN_CODENAME})")
endif()
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in"
               "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
find_program(CORVELLA_GZIP gzip REQUIRED)
set(corvella_compressed_documents "")
foreach(document IN ITEMS "${PROJECT_BINARY_DIR}/packaging/changelog" "${PROJECT_SOURCE_DIR}/packaging/corvella.1")
    cmake_path(GET document FILENAME name)
    add_custom_command(
        OUTPUT "${PROJECT_BINARY_DIR}/packaging/${name}.gz"
        COMMAND "${CORVELLA_GZIP}" -9nc "${document}" > "${PROJECT_BINARY_DIR}/packaging/${name}.gz"
        DEPENDS "${document}"
        COMMENT "Compressing ${name}"
        VERBATIM)
    list(APPEND corvella_compressed_documents "${PROJECT_BINARY_DIR}/packaging/${name}.gz")
endforeach()
add_custom_target(corvella-documents ALL DEPENDS ${corvella_compressed_documents})
# Made with the program too, so that a build of named targets that holds the program can be packed.
add_dependencies(corvella corvella-documents)
install(FILES "${PROJECT_BINARY_DIR}/packaging/corvella.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/com.morvantelsie.Corvella.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_BINARY_DIR}/packaging/changelog.gz" "${PROJECT_SOURCE_DIR}/packaging/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/corvella")

include(CPack)
