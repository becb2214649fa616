# The install layout of a Linux game, prefix-relative: the launcher beside bin/tirvan, the
# desktop entry, the hicolor icons, the software-centre metainfo and the manual page.
# (bin/tirvan itself is installed by src/platform, the sound set by tools/soundgen.)

# The launcher finds the sound set relative to its own folder.
file(RELATIVE_PATH TIRVAN_DATA_FROM_BIN
     /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DATADIR}/tirvan/data)
configure_file(${CMAKE_SOURCE_DIR}/dist/tirvan-launch.in ${CMAKE_BINARY_DIR}/dist/tirvan-launch @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/tirvan-launch DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/dist/tirvan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tirvan.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/tirvan.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(TARGET tirvan_icons)  # drawn by tools/icongen
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/tirvan.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
