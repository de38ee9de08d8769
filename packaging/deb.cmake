# The Debian package, made by CPack from the "debian" layout alone:
# flipside_VERSION_amd64.deb. Its library dependencies are what
# dpkg-shlibdeps finds the binary linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flipside)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "flipside maintainers <maintainers@users.noreply.c-seed-fcc4da28.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling runner game")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The runner stays put while the track scrolls towards it: jump, double-jump"
  "and flip to the underside of the track and back to get past spikes, walls,"
  "fire, arrows and darts, collect coins and power-ups, and fire the skill that"
  "shoots the hazards ahead. A tutorial teaches every move on the first game."
  "Plays with the mouse or the keyboard, in a window or on the whole screen.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};flipside;debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The music is MIDI: without a General MIDI soundfont it is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
