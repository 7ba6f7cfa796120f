# The Debian package (`make package`, or `cpack -G DEB` in any build tree): the same files as
# `cmake --install`, under /usr, with the control fields and documents that dpkg and lintian expect.
set(SLIMELINE_MAINTAINER "The Slimeline developers <developers@slimeline.org>")

# The changelog of a Debian-native package, one entry per release, dated the release day.
execute_process(COMMAND date -u -R -d "${SLIMELINE_RELEASE_DATE}"
  OUTPUT_VARIABLE SLIMELINE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(changelog.in changelog @ONLY)
# -n leaves the name and time out of the gzip header, so the same sources give the same package.
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_target(slimeline_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slimeline)
set(CPACK_PACKAGE_VENDOR "The Slimeline developers")
set(CPACK_PACKAGE_CONTACT "${SLIMELINE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D runner with a soft, stretchy slime")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_SOURCE_DIR}/package_description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SLIMELINE_HOMEPAGE}")
# The libraries it links come from dpkg-shlibdeps; the rest it needs is opened at run time: the
# screens' fonts by path, and the OpenGL and EGL drivers through libepoxy.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core, libegl1, libgl1")
# Standard permissions whatever the packager's umask: the control files by CPack's rule, the
# staged folders by package_staging.cmake.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/package_staging.cmake)
include(CPack)
