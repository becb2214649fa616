# Run while installing (from cmake/install.cmake): writes the desktop entry and the manual
# page with the paths of this install into ${out}. Needs TIRVAN_APP_ID, TIRVAN_COMMAND,
# TIRVAN_VERSION, TIRVAN_GAMES_LAYOUT, command_path, TIRVAN_GAME_PATH and TIRVAN_SOUND_PATH.

# The desktop entry's Exec value for one program path: % doubled, the whole path quoted
# when it holds a character the format reserves, then backslashes escaped once more for
# the string value the key holds.
function(tirvan_desktop_exec path result)
  if(path MATCHES "[\n\r]")
    message(FATAL_ERROR "cannot write a desktop entry for a path with a line break: ${path}")
  endif()
  string(REPLACE "%" "%%" value "${path}")
  if(value MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${result} "${value}" PARENT_SCOPE)
endfunction()

# A path as manual-page text: backslashes and hyphens as groff wants them.
function(tirvan_roff text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

tirvan_desktop_exec("${command_path}" TIRVAN_EXEC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../dist/desktop.in ${out}/${TIRVAN_APP_ID}.desktop @ONLY)

tirvan_roff("${TIRVAN_COMMAND}" MAN_COMMAND)
tirvan_roff("${TIRVAN_SOUND_PATH}" MAN_SOUND_PATH)
if(TIRVAN_GAMES_LAYOUT)
  set(MAN_NAMES "${MAN_COMMAND}")
  tirvan_roff("${TIRVAN_GAME_PATH}" MAN_GAME)
else()
  set(MAN_NAMES "tirvan, ${MAN_COMMAND}")
  set(MAN_GAME "tirvan")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/../dist/tirvan.6.in ${out}/tirvan.6 @ONLY)
