# The Debian package, made by CPack from what `cmake --install` installs: `cpack -G DEB` in a build
# configured with -DCMAKE_INSTALL_PREFIX=/usr (scripts/package does both). The package installs
# under the same prefix the programs were built for, so the help file is where H looks for it.
set(QUINTARO_PACKAGE_MAINTAINER "QUINTARO pool desk <pool-desk@quintaro.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

# Debian's documentation of a package: its copyright and its changelog, compressed.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
                   COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintaro)
set(CPACK_PACKAGE_VENDOR "the QUINTARO pool desk")
set(CPACK_PACKAGE_CONTACT ${QUINTARO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prediction pool on an eight-team tournament bracket")
set(CPACK_PACKAGE_DESCRIPTION
    "QUINTARO runs a prediction pool on an eight-team, eleven-game tournament
bracket in an 80x25 colour text console: the organiser defines the games and
teams, enters up to 128 players with their picks and the real winners, and
lists and prints the standings, a blank pick sheet and a summary of picks.
.
quintaro-players brings a pool's players in from CSV (a spreadsheet, a web
form), writes them out again and removes them, and keeps the payout and who
has paid; quintaro-outlook shows who can still win a pool and writes a
standings page to send round; quintaro-paper turns the program's printouts
into PDF pages or plain text.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUINTARO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies, worked out from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
