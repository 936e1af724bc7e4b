# What an installation holds (GNUInstallDirs under CMAKE_INSTALL_PREFIX) and the Debian
# package CPack makes of it (scripts/package.sh). The executables find their list files
# and icon in ${QUILLONET_INSTALL_DATADIR} (support/data_directory.h).
set(QUILLONET_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)
set(QUILLONET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillonet)

install(TARGETS quillonet-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The format readers, loaded by the executables on first use (documents/format_module.h).
install(TARGETS quillonet-formats LIBRARY DESTINATION ${QUILLONET_INSTALL_MODULEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/no_index_words.txt
              ${PROJECT_SOURCE_DIR}/data/file_extensions_for_index.txt
              ${PROJECT_SOURCE_DIR}/data/quillonet.png
        DESTINATION ${QUILLONET_INSTALL_DATADIR})

# The systemd user unit that runs quillonet-cli watch on an index file, made when it is
# installed: it names the executable under the prefix of the installation.
set(QUILLONET_UNIT ${CMAKE_BINARY_DIR}/packaging/quillonet-watch@.service)
install(CODE "
  set(QUILLONET_CLI_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillonet-cli\")
  configure_file(\"${PROJECT_SOURCE_DIR}/data/systemd/quillonet-watch@.service.in\"
                 \"${QUILLONET_UNIT}\" @ONLY)")
install(FILES ${QUILLONET_UNIT}
        DESTINATION lib/systemd/user)

# Debian wants the manual pages and the changelog compressed, without a time stamp.
set(QUILLONET_MANUALS quillonet-cli.1)
if(QUILLONET_GUI)
  list(APPEND QUILLONET_MANUALS quillonet.1)
endif()
set(QUILLONET_COMPRESSED)
foreach(page ${QUILLONET_MANUALS})
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9nc ${source} > ${compressed}
    DEPENDS ${source} VERBATIM)
  list(APPEND QUILLONET_COMPRESSED ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(quillonet_compressed_docs ALL DEPENDS ${QUILLONET_COMPRESSED} ${changelog})
install(FILES ${changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${QUILLONET_DOC_DIR})

if(QUILLONET_GUI)
  install(TARGETS quillonet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${QUILLONET_DESKTOP_DIR}/quillonet.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${QUILLONET_DESKTOP_DIR}/quillonet-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quillonet.xml)
  install(FILES ${QUILLONET_DESKTOP_DIR}/org.quillonet.quillonet.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/quillonet.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
endif()

# The Debian package: one package with both programs; the libraries come from the
# executables (dpkg-shlibdeps), Qt's platform plugins are loaded at run time and named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillonet)
set(CPACK_PACKAGE_VENDOR "Quillonet developers")
set(CPACK_PACKAGE_CONTACT "Quillonet developers <developers@quillonet.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-text indexer of a directory tree")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quillonet indexes the files of one directory tree and lists every document
that holds all the words of a query; a word that ends in a star stands for
every word that begins with it. The windows (quillonet) show each found
document around the query words; quillonet-cli builds and queries the same
index files from scripts.")
set(CPACK_DEBIAN_PACKAGE_VERSION 1.0~beta)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(QUILLONET_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
