# Copies the read-only resources into the build's resource folder (darsova/), with the layout of an
# installation: i18n/, database/migrations/, resources/fonts/, resources/icons/.
file(GLOB_RECURSE DARSOVA_RESOURCE_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/resources/i18n/*
  ${CMAKE_SOURCE_DIR}/resources/database/*
  ${CMAKE_SOURCE_DIR}/resources/icons/*)
set(DARSOVA_RESOURCE_OUTPUTS)
foreach(f ${DARSOVA_RESOURCE_FILES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/resources ${f})
  if(rel MATCHES "^icons/")
    set(rel "resources/${rel}")
  endif()
  set(out ${DARSOVA_RESOURCE_DIR}/${rel})
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${out}
                     DEPENDS ${f} VERBATIM)
  list(APPEND DARSOVA_RESOURCE_OUTPUTS ${out})
endforeach()
# Arabic-capable fonts for the PDF documents come from the system package.
foreach(font Amiri-Regular.ttf Amiri-Bold.ttf)
  set(src /usr/share/fonts/opentype/fonts-hosny-amiri/${font})
  if(EXISTS ${src})
    set(out ${DARSOVA_RESOURCE_DIR}/resources/fonts/${font})
    add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
                       DEPENDS ${src} VERBATIM)
    list(APPEND DARSOVA_RESOURCE_OUTPUTS ${out})
  endif()
endforeach()
add_custom_target(darsova_resources ALL DEPENDS ${DARSOVA_RESOURCE_OUTPUTS})
