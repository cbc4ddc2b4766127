# The Debian package, `cpack -G DEB` in a build configured for distribution
# (scripts/package.sh). Its dependencies are computed from the programs by
# dpkg-shlibdeps, not listed here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel maintainers")
set(CPACK_PACKAGE_CONTACT ${QUORVEL_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUORVEL_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure cellular DTUs over a serial port")
# Lines of at most 80 characters, as the package tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel configures a cellular DTU (a modem that carries the data of serial
devices over a mobile network, and polls Modbus devices itself) over a serial
port: it brings the DTU into configuration mode, reads, edits and writes its
parameters, restarts it, sends free command lines, and saves and loads the
parameter set.

The package holds the window (quorvel, texts in Chinese), the same operations
for terminals and scripts (quorvel-cli, which also provisions several units at
once), and a simulated DTU on a pseudo-terminal (quorvel-dtusim).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# DEB_BUILD_OPTIONS=nostrip keeps the symbols (scripts/package-env.sh).
option(QUORVEL_PACKAGE_STRIP "Strip the programs in the Debian package" ON)
set(CPACK_STRIP_FILES ${QUORVEL_PACKAGE_STRIP})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon engine and image reader the window's icons need as
# plugins, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
# The window's Chinese texts need a font that has them; Qt's own texts (the
# message boxes' OK, the log's Copy) are Chinese with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
