# The installation: the program's folder lib/darsova holds the executable (bin/darsova) and, beside
# it, the read-only resource folder darsova/ (i18n/, database/migrations/, resources/fonts/,
# resources/icons/), the same layout as the build tree, where the program finds its resources
# (config::resource_dir). The executable and a folder of the same name cannot share one folder on
# this system, hence bin/. bin/darsova links to the executable; the desktop entry and the icon put
# the program in the desktop's menu, in French and in Arabic.
set(DARSOVA_INSTALL_HOME lib/darsova)
set(DARSOVA_INSTALL_RESOURCES ${DARSOVA_INSTALL_HOME}/darsova)

install(TARGETS darsova RUNTIME DESTINATION ${DARSOVA_INSTALL_HOME}/bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/i18n ${CMAKE_SOURCE_DIR}/resources/database
        DESTINATION ${DARSOVA_INSTALL_RESOURCES})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons DESTINATION ${DARSOVA_INSTALL_RESOURCES}/resources)
foreach(font Amiri-Regular.ttf Amiri-Bold.ttf)
  install(FILES /usr/share/fonts/opentype/fonts-hosny-amiri/${font}
          DESTINATION ${DARSOVA_INSTALL_RESOURCES}/resources/fonts)
endforeach()

# A relative link, so that it holds in a staging root (DESTDIR) as well as once installed.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${DARSOVA_INSTALL_HOME}/bin/darsova ${CMAKE_BINARY_DIR}/install/darsova SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/darsova DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/darsova.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/app.png DESTINATION share/icons/hicolor/256x256/apps
        RENAME darsova.png)

# The Debian package for the centre's computers (cpack -G DEB in the build folder):
# darsova_<version>_amd64.deb, installed with apt, which brings the libraries it declares.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME darsova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Darsova <darsova@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gestion d'un centre de soutien scolaire (français, arabe)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Élèves et parents, années scolaires, groupes et emplois du temps, échéances mensuelles, "
       "caisse et reçus, paie, transport, documents et sauvegardes.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (file and print dialogs, standard buttons) in French and Arabic are loaded at run
# time, not linked, so the library scan cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
include(CPack)
