# corvella_installed_path(<variable> <path>): <path> where an install puts it, read while the install
# runs: relative paths are taken under the prefix the install was given (`cmake --install --prefix`,
# or the configured one), absolute ones as they stand. DESTDIR is no part of it.
function(corvella_installed_path variable path)
    if(NOT IS_ABSOLUTE "${path}")
        set(path "${CMAKE_INSTALL_PREFIX}/${path}")
    endif()
    cmake_path(NORMAL_PATH path)
    set(${variable} "${path}" PARENT_SCOPE)
endfunction()
