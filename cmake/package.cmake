# The Debian package (cpack -G DEB, run by scripts/package.sh): the installed
# files with a copyright file and a changelog, its dependencies computed from
# the program by dpkg-shlibdeps.
execute_process(COMMAND date -R -u -d "${PAGORA_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE PAGORA_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pagora)
# Optional, as the man page: a build of the program alone still installs.
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pagora
        OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PAGORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "discreet reader for plain-text novels")
set(CPACK_PACKAGE_DESCRIPTION
    "Pagora reads plain-text novels (GBK, GB18030, Big5, UTF-8 or UTF-16, of
any size) in a small window that stays on top of the others and whose page
is see-through around the letters: only the text floats over the desktop,
and a key hides it at once. It keeps bookmarks and the page each book was
left on, lists a book's chapters and finds text in the whole book.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PAGORA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The page's faces: the reader falls back to others without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-hanazono, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
