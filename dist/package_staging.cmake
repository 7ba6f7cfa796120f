# Run by CPack on the staged files before it packs them.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${usr}/bin/slimeline")
  message(FATAL_ERROR "${usr}/bin/slimeline was not staged: nothing to package")
endif()

# Debian keeps games in /usr/games. The game moves there and /usr/bin keeps a link to it, so both
# paths start it; the level designer's tool stays in /usr/bin. The game finds its content from its
# real folder (games/ is one level below /usr, as bin/ is).
file(MAKE_DIRECTORY "${usr}/games")
file(RENAME "${usr}/bin/slimeline" "${usr}/games/slimeline")
file(CREATE_LINK ../games/slimeline "${usr}/bin/slimeline" SYMBOLIC)

# The folders CPack and the install make on the way down to a file take the packager's umask, a
# private one included; a package's folders are rwxr-xr-x.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${usr}/*")
foreach(entry "${usr}" ${folders})
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endif()
endforeach()
