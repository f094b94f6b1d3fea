# SPDX-License-Identifier: MIT
# The Debian package of the game: `cpack -G DEB` in a release tree (the release preset,
# whose prefix is /usr) makes tidepool-salon_VERSION_ARCH.deb of what a plain install puts
# on a computer: the program, its assets, its desktop entry, metainfo, icons and copyright.
# The developers' component (the headless runner) stays out.
set(CPACK_PACKAGE_NAME tidepool-salon)
set(CPACK_PACKAGE_VENDOR "The Tidepool Salon developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TIDEPOOL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "beauty-salon game for young children")
set(CPACK_PACKAGE_DESCRIPTION
    "Pamper a girl of the sea with a fish tail in an animated underwater world:
a spa, a make-up table and a dress-up wardrobe, played with a finger or the
mouse. Every touch is answered with a sound and a picture. No advertisements,
purchases, accounts or network.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/node_modules/;/\\\\.git/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the window's GL library (GLX, or EGL where GLX has no GL ES) while it runs, so
# dpkg-shlibdeps cannot see them; their defaults bring Mesa's drivers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(TIDEPOOL_WEBSITE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TIDEPOOL_WEBSITE}")
endif()
# Only what a plain install puts on a computer.
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
