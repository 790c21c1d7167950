# Instalação (cmake --install) e pacote Debian (cpack -G DEB): programa, ferramentas, entrada de menu,
# ícone e as traduções do Qt que o programa carrega.
include(GNUInstallDirs)

set(TAVIX_INSTALAR livro-inventario tavix-demo tavix-sql)
if(TARGET tavix-importar)
  list(APPEND TAVIX_INSTALAR tavix-importar)
endif()
# O cadastro das digitais dos funcionários (sem ele, uma instalação pelo pacote não usa o leitor).
if(TARGET tavix-digital)
  list(APPEND TAVIX_INSTALAR tavix-digital)
endif()
install(TARGETS ${TAVIX_INSTALAR} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/livro-inventario.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Os arquivos de estilo dos temas: a presença deles liga os temas 2007, 2010 e 2013.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/Dlls/Office2007.dll ${CMAKE_CURRENT_LIST_DIR}/Dlls/Office2010.dll
              ${CMAKE_CURRENT_LIST_DIR}/Dlls/Office2013.dll
        DESTINATION ${CMAKE_INSTALL_DATADIR}/livro-inventario/Dlls)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/livro-inventario.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# O programa procura as traduções em ../share/livro-inventario/translations a partir do executável.
find_file(TAVIX_QT_PT_BR qtbase_pt_BR.qm
          PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}" /usr/share/qt6/translations
          NO_DEFAULT_PATH)
if(TAVIX_QT_PT_BR)
  get_filename_component(TAVIX_QT_TRADUCOES ${TAVIX_QT_PT_BR} DIRECTORY)
  # qtbase_pt_BR carrega qt_pt_BR e as demais de que depende: vão juntas.
  file(GLOB TAVIX_QM ${TAVIX_QT_TRADUCOES}/qtbase_pt_BR.qm ${TAVIX_QT_TRADUCOES}/qt_pt_BR.qm)
  install(FILES ${TAVIX_QM} DESTINATION ${CMAKE_INSTALL_DATADIR}/livro-inventario/translations)
else()
  message(WARNING "qtbase_pt_BR.qm não encontrado (pacote qt6-translations-l10n): instalação sem as traduções do Qt")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME livro-inventario)
set(CPACK_PACKAGE_VENDOR "Tavix")
set(CPACK_PACKAGE_CONTACT "Suporte Tavix <suporte@tavix.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Livro de Inventário da suíte Tavix (Registro de Inventário fiscal)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Bibliotecas (Qt 6, SQLite, unixODBC, mdbtools, fmt) pelo dpkg-shlibdeps; o resto pelo nome: a plataforma
# de janelas do Qt, o driver ODBC e as fontes com as medidas da Times New Roman e da Arial.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, unixodbc, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, libsqliteodbc, odbcinst, mdbtools")
include(CPack)
