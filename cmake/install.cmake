# The installation: the program's folder lib/darsova holds the executable (bin/darsova) and, beside
# it, the read-only resource folder darsova/ (i18n/, database/migrations/, resources/fonts/,
# resources/icons/), the same layout as the build tree, where the program finds its resources
# (config::resource_dir). The executable and a folder of the same name cannot share one folder on
# this system, hence bin/. bin/darsova links to the executable; the desktop entry and the icon put
# the program in the desktop's menu, in French and in Arabic. The documents' Amiri fonts are not
# copied in: the package depends on Debian's fonts-hosny-amiri, where the program finds them
# (pdf_fonts.h).
set(DARSOVA_INSTALL_HOME lib/darsova)
set(DARSOVA_INSTALL_RESOURCES ${DARSOVA_INSTALL_HOME}/darsova)

install(TARGETS darsova RUNTIME DESTINATION ${DARSOVA_INSTALL_HOME}/bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/i18n ${CMAKE_SOURCE_DIR}/resources/database
        DESTINATION ${DARSOVA_INSTALL_RESOURCES})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons DESTINATION ${DARSOVA_INSTALL_RESOURCES}/resources)

# A relative link, so that it holds in a staging root (DESTDIR) as well as once installed.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK ../${DARSOVA_INSTALL_HOME}/bin/darsova ${CMAKE_BINARY_DIR}/install/darsova SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/darsova DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/darsova.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/app.png DESTINATION share/icons/hicolor/256x256/apps
        RENAME darsova.png)

# What Debian asks of a package beside its files: the copyright file in its machine-readable form,
# the changelog and the manual page, the last two compressed as Debian keeps them (gzip -9n: no
# name or time stamp, so that two builds give the same bytes). The changelog's newest entry must
# be this version, and it is signed by the maintainer.
set(DARSOVA_MAINTAINER "" CACHE STRING
    "Who publishes the Debian package, as \"Name <address>\" (default: the author of the last commit)")
set(maintainer "${DARSOVA_MAINTAINER}")
if(maintainer STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--format=%an <%ae>" WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE maintainer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(NOT maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(WARNING "The Debian package's maintainer \"${maintainer}\" is not \"Name <address>\" with a mail "
                  "domain: set DARSOVA_MAINTAINER")
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog.in newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^darsova \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in: its first entry is not version ${PROJECT_VERSION}: ${newest}")
endif()
set(DARSOVA_MAINTAINER_LINE "${maintainer}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
set(doc_out)
foreach(doc changelog darsova.1)
  set(src ${CMAKE_SOURCE_DIR}/packaging/${doc})
  if(doc STREQUAL "changelog")
    set(src ${CMAKE_BINARY_DIR}/packaging/changelog)
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
                     COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${src} ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
                     DEPENDS ${src} VERBATIM)
  list(APPEND doc_out ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
endforeach()
add_custom_target(darsova_package_docs ALL DEPENDS ${doc_out})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION share/doc/darsova)
install(FILES ${CMAKE_BINARY_DIR}/packaging/darsova.1.gz DESTINATION share/man/man1)

# The Debian package for the centre's computers (cpack -G DEB in the build folder):
# darsova_<version>_amd64.deb, installed with apt, which brings the libraries it declares.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME darsova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gestion d'un centre de soutien scolaire (français, arabe)")
# Debian shows the extended description as it is: lines of at most 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Élèves et parents, années scolaires, groupes et emplois du temps,\n"
       "échéances mensuelles, caisse et reçus, paie, transport, documents et\n"
       "sauvegardes.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (file and print dialogs, standard buttons) in French and Arabic are loaded at run
# time, not linked, so the library scan cannot find them; nor can it find the fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-hosny-amiri")
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_installed_size.cmake)
include(CPack)
