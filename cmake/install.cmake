# The install layout of a Linux game, prefix-relative: the game binary, the sound set, the
# command a player types (the launcher that gives every player their own records), the
# desktop entry, the replay files' MIME type, the icons, the software-centre metainfo, the
# manual page and the README.
#
# The default layout keeps everything under bin/ and share/tirvan/; TIRVAN_GAMES_LAYOUT is
# Debian's games layout (games/tirvan, lib/games/tirvan/, share/games/tirvan/).
option(TIRVAN_GAMES_LAYOUT
       "Install as Debian games are: the command in games/, the binary in lib/games/tirvan/" OFF)
if(TIRVAN_GAMES_LAYOUT)
  set(TIRVAN_COMMAND tirvan)                           # what the player types
  set(TIRVAN_COMMAND_DIR games)
  set(TIRVAN_GAME_DIR lib/games/tirvan)                # the game binary, also called tirvan
  set(TIRVAN_SOUND_DIR ${CMAKE_INSTALL_DATADIR}/games/tirvan/data)
else()
  set(TIRVAN_COMMAND tirvan-launch)
  set(TIRVAN_COMMAND_DIR ${CMAKE_INSTALL_BINDIR})
  set(TIRVAN_GAME_DIR ${CMAKE_INSTALL_BINDIR})
  set(TIRVAN_SOUND_DIR ${CMAKE_INSTALL_DATADIR}/tirvan/data)
endif()

install(TARGETS tirvan RUNTIME DESTINATION ${TIRVAN_GAME_DIR})

# The game finds the catalogues relative to its own folder (or at the configured prefix).
file(RELATIVE_PATH TIRVAN_LOCALE_FROM_GAME /prefix/${TIRVAN_GAME_DIR}
     /prefix/${CMAKE_INSTALL_LOCALEDIR})
target_compile_definitions(tirvan_shell PRIVATE TIRVAN_LOCALE_FROM_GAME="${TIRVAN_LOCALE_FROM_GAME}"
                           TIRVAN_LOCALEDIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${TIRVAN_SOUND_DIR})

# The launcher finds the game and the sound set relative to its own folder, so the prefix
# can be moved after installing.
file(RELATIVE_PATH TIRVAN_GAME_FROM_COMMAND /prefix/${TIRVAN_COMMAND_DIR}
     /prefix/${TIRVAN_GAME_DIR}/tirvan)
file(RELATIVE_PATH TIRVAN_DATA_FROM_COMMAND /prefix/${TIRVAN_COMMAND_DIR}
     /prefix/${TIRVAN_SOUND_DIR})
configure_file(${CMAKE_SOURCE_DIR}/dist/launcher.in ${CMAKE_BINARY_DIR}/dist/${TIRVAN_COMMAND}
               @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/${TIRVAN_COMMAND} DESTINATION ${TIRVAN_COMMAND_DIR})

# The same launcher for the build folder, build/tirvan-launch, which ./play.sh starts: the
# game beside it, and the sound set built into build/data reached as share/tirvan/data,
# as in an install, so the player's game directory is shared with the installed game.
function(tirvan_build_folder_launcher)
  set(TIRVAN_COMMAND tirvan-launch)
  set(TIRVAN_GAME_FROM_COMMAND tirvan)
  set(TIRVAN_DATA_FROM_COMMAND share/tirvan/data)
  configure_file(${CMAKE_SOURCE_DIR}/dist/launcher.in ${CMAKE_BINARY_DIR}/tirvan-launch @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endfunction()
tirvan_build_folder_launcher()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/tirvan)
file(CREATE_LINK ../../data ${CMAKE_BINARY_DIR}/share/tirvan/data SYMBOLIC)

# The metainfo names the commands the package provides.
if(TIRVAN_GAMES_LAYOUT)
  set(TIRVAN_PROVIDED_BINARIES "<binary>tirvan</binary>")
else()
  set(TIRVAN_PROVIDED_BINARIES "<binary>tirvan</binary>\n    <binary>tirvan-launch</binary>")
endif()
configure_file(${CMAKE_SOURCE_DIR}/dist/metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${TIRVAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TIRVAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The replay files' MIME type, a shared-mime-info package: the desktop's update-mime-database
# (a trigger, for a package) takes it in.
configure_file(${CMAKE_SOURCE_DIR}/dist/mime.xml.in ${CMAKE_BINARY_DIR}/dist/${TIRVAN_APP_ID}.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TIRVAN_APP_ID}.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The desktop entry and the manual page name installed paths, so they are written when
# installing, with the prefix of that install (cmake --install --prefix may differ from
# the configured one). The desktop entry's Exec is absolute, so the menu starts the game
# whether or not the prefix's command folder is on PATH; a path with characters the
# desktop entry format reserves is quoted as that format says.
install(CODE "
  set(TIRVAN_APP_ID [[${TIRVAN_APP_ID}]])
  set(TIRVAN_COMMAND [[${TIRVAN_COMMAND}]])
  set(TIRVAN_VERSION [[${PROJECT_VERSION}]])
  set(TIRVAN_GAMES_LAYOUT [[${TIRVAN_GAMES_LAYOUT}]])
  set(command_path \"\${CMAKE_INSTALL_PREFIX}/${TIRVAN_COMMAND_DIR}/${TIRVAN_COMMAND}\")
  set(TIRVAN_GAME_PATH \"\${CMAKE_INSTALL_PREFIX}/${TIRVAN_GAME_DIR}/tirvan\")
  set(TIRVAN_SOUND_PATH \"\${CMAKE_INSTALL_PREFIX}/${TIRVAN_SOUND_DIR}\")
  set(out [[${CMAKE_BINARY_DIR}/dist/installed]])
  include([[${CMAKE_SOURCE_DIR}/cmake/install_configured.cmake]])
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
       TYPE FILE FILES \"\${out}/\${TIRVAN_APP_ID}.desktop\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\"
       TYPE FILE FILES \"\${out}/tirvan.6\")
")

if(TARGET tirvan_icons)  # drawn by tools/icongen
  foreach(size ${TIRVAN_ICON_SIZES})
    install(FILES ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${TIRVAN_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/icons/hicolor/scalable/apps/${TIRVAN_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The README (how to play, the keys, where the files live) in the documentation folder,
# share/doc/tirvan.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
