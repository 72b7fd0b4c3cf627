# The Debian package: `cpack -G DEB` in the build folder (scripts/package-test makes and
# tries it). Its dependencies are computed from the programs by dpkg-shlibdeps (dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_CONTACT "Salvari maintainers <maintainers@users.noreply.c-seed-d720ebdc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video-game tips browser and manual reader for the terminal")
set(CPACK_PACKAGE_DESCRIPTION "salvari browses a database of video-game tips and cheat codes in a
full-screen text window, saves a game's tips to a file and prints them; revoza
reads one text file, by default salvari's manual. Both are MS-DOS programs
re-created for Unix terminals, with their screens in Finnish and their text in
code page 437. salvari-data builds and checks the databases and makes a working
folder from the bundled sample: salvari-data init DIR.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
