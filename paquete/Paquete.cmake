# Desktop integration, manual pages and the Debian package:
#   cmake --build build && (cd build && cpack -G DEB)
# Everything goes below the install prefix, so `cmake --install build
# --prefix DIR` gives the same tree the package holds.

set(VEXILO_MANTENEDOR "Equipo de Vexilo XML <vexilo-xml@tolvek.example>"
  CACHE STRING "Maintainer of the Debian package (name <address>)")
set(VEXILO_PAGINA "https://github.com/vexilo/vexilo-xml")
set(VEXILO_ID "io.github.vexilo.VexiloXML")
set(_p ${CMAKE_SOURCE_DIR}/paquete)
set(_b ${CMAKE_BINARY_DIR}/paquete)

# The changelog and the manual pages of the build tree: the version and the
# data path filled in, then compressed as Debian wants them (gzip -9n: no
# name, no time stamp).
set(VERSION ${PROJECT_VERSION})
set(DATOS ${VEXILO_DIR_DATOS})
set(MANTENEDOR ${VEXILO_MANTENEDOR})
set(PAGINA ${VEXILO_PAGINA})
set(_comprimidos)
foreach(f man/vexilo.1 man/vexilo-xml.1 changelog.in)
  get_filename_component(_n ${f} NAME)
  string(REGEX REPLACE "\\.in$" "" _n ${_n})
  configure_file(${_p}/${f} ${_b}/${_n} @ONLY)
  add_custom_command(OUTPUT ${_b}/${_n}.gz
    COMMAND gzip -9nf -k ${_b}/${_n}
    DEPENDS ${_b}/${_n}
    COMMENT "gzip ${_n}")
  list(APPEND _comprimidos ${_b}/${_n}.gz)
endforeach()
configure_file(${_p}/copyright ${_b}/copyright @ONLY)
add_custom_target(paquete_comprimidos ALL DEPENDS ${_comprimidos})

# The installed manual pages name the data folder of the tree they go to:
# /usr/share/vexilo-xml in the package, PREFIX/share/vexilo-xml after
# `cmake --install --prefix PREFIX`; so they are filled in when installed
# (CPack installs with the package's prefix, /usr, under a staging DESTDIR).
install(CODE "
  set(VERSION \"${PROJECT_VERSION}\")
  set(DATOS \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/vexilo-xml\")
  foreach(p vexilo vexilo-xml)
    configure_file(\"${_p}/man/\${p}.1\" \"${_b}/instalado/\${p}.1\" @ONLY)
    execute_process(COMMAND gzip -9nf \"${_b}/instalado/\${p}.1\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(INSTALL \"${_b}/instalado/vexilo.1.gz\" \"${_b}/instalado/vexilo-xml.1.gz\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
")
install(FILES ${_p}/${VEXILO_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_p}/${VEXILO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_p}/iconos/vexilo-xml.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(t 48 128 256)
  install(FILES ${_p}/iconos/vexilo-xml-${t}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${t}x${t}/apps
    RENAME vexilo-xml.png)
endforeach()
install(FILES ${_p}/vexilo.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME vexilo)
install(FILES ${_b}/copyright ${_b}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vexilo-xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexilo-xml)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEXILO_MANTENEDOR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VEXILO_MANTENEDOR})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VEXILO_PAGINA})
# The libraries come from the binaries; what they load by name does not.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "CFDI payroll receipts: read, total, export, print and mail
Vexilo XML explores folders of Mexican CFDI electronic-invoice XML files,
above all payroll receipts (Nómina 1.1 and 1.2 on CFDI 3.2, 3.3 and 4.0),
and turns them into something to read, total, export to XLSX and TXT,
print as PDF and mail to each employee. The window is vexilo-xml; the
vexilo command does the same from a terminal.

Recibos de nómina CFDI: leer, sumar, exportar, imprimir y enviar.
Vexilo XML explora carpetas de comprobantes fiscales CFDI en XML, sobre
todo recibos de nómina, y los muestra, suma, exporta a XLSX y TXT,
imprime en PDF y envía por correo a cada empleado. La ventana es
vexilo-xml; la orden vexilo hace lo mismo desde la terminal.")
include(CPack)
