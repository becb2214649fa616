# tirvan_require_modules(<prefix> <Debian packages> <requirement>...): finds pkg-config
# modules as PkgConfig::<prefix>, each requirement "name" or "name>=version"; when one is missing
# or too old, configuring stops with the version found, the version needed and the Debian
# packages that bring it.
function(tirvan_require_modules prefix packages)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${ARGN})
  if(${prefix}_FOUND)
    return()
  endif()
  set(problems)
  foreach(requirement ${ARGN})
    string(REGEX REPLACE "[<>=].*$" "" module "${requirement}")
    pkg_check_modules(_tirvan_one QUIET ${requirement})
    if(NOT _tirvan_one_FOUND)
      pkg_check_modules(_tirvan_any QUIET ${module})
      if(_tirvan_any_FOUND)
        list(APPEND problems "${requirement} is needed, ${module} ${_tirvan_any_VERSION} is installed")
      else()
        list(APPEND problems "${requirement} is needed, ${module} is not installed")
      endif()
    endif()
  endforeach()
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "TIRVAN cannot be built with these libraries:\n  ${text}\n"
                      "Install (or upgrade) the Debian packages: ${packages}")
endfunction()
