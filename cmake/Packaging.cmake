# The documentation's install rule and the Debian package.
#
# `cmake --install` puts the programs in bin (their own rules, beside each
# target), the examples in share/kalimbra/examples and the README and docs/
# here in share/doc/kalimbra. `cpack -G DEB` packs the same tree under /usr
# as kalimbra_<version>_amd64.deb. Test, benchmark and fuzz programs have no
# install rule, so neither the tree nor the package holds them.

# README.md beside docs/ as in the source tree, so the links between them hold.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalimbra)
# The one version: project() above, which `kalimbra-player --version` prints.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kalimbra developers <kalimbra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player and toolchain for Kalimbra multimedia applets")
set(CPACK_PACKAGE_DESCRIPTION "Kalimbra is a scripting language for multimedia applets: windows, pictures, \
layers, sprites, text, sound and music. This package holds the player (kalimbra-player), the toolchain \
that compiles scripts into applets and makes stand-alone programs (kalimbra, kalimbra-asm, \
kalimbra-disasm), the documentation and the examples.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)          # kalimbra_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
# The shared libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Programs run when there, not linked: requesters show a dialog program's
# window; `kalimbra attach` makes smaller programs with strip.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity | kdialog, binutils")
include(CPack)
