# Installing and packaging. The installed app finds its parts relative to itself, under any prefix:
#   bin/tangliguo -> ../lib/tangliguo/tangliguo      the app (the QML views are linked into it)
#   lib/tangliguo/qml/Tangliguo/Player/             the player module, loaded on first use
#   lib/tangliguo/libtlg_webchain.so                 reads the web view's certificate errors, loaded on first use
#   bin/tangliguo-server                             the reference back end
#   share/applications, share/icons/hicolor, share/metainfo, share/doc
# `cpack` (from the build folder) makes one Debian package of each: tangliguo and tangliguo-server.
# packaging/icons holds assets/images/app_icon.png scaled down (convert -filter Lanczos -resize NxN -strip).
set(TLG_APP_ID org.tangliguo.Tangliguo)
set(TLG_APP_DIR lib/tangliguo)

if(TARGET tangliguo)
  install(TARGETS tangliguo RUNTIME DESTINATION ${TLG_APP_DIR} COMPONENT client)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging/bin)
  file(CREATE_LINK ../${TLG_APP_DIR}/tangliguo ${CMAKE_BINARY_DIR}/packaging/bin/tangliguo SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/bin/tangliguo DESTINATION bin COMPONENT client)

  set(player_dir ${TLG_APP_DIR}/qml/Tangliguo/Player)
  # The plugin finds the module library beside it.
  set_target_properties(tlg_mpvplugin PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS tlg_mpv tlg_mpvplugin LIBRARY DESTINATION ${player_dir} COMPONENT client)
  install(FILES ${CMAKE_BINARY_DIR}/qml/Tangliguo/Player/qmldir ${CMAKE_BINARY_DIR}/qml/Tangliguo/Player/tlg_mpv.qmltypes
          DESTINATION ${player_dir} COMPONENT client)

  install(TARGETS tlg_webchain LIBRARY DESTINATION ${TLG_APP_DIR} COMPONENT client)

  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TLG_APP_ID}.desktop DESTINATION share/applications
          COMPONENT client)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${TLG_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/packaging/${TLG_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${TLG_APP_ID}.metainfo.xml DESTINATION share/metainfo
          COMPONENT client)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/app_icon-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${TLG_APP_ID}.png COMPONENT client)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/src/app_icon.svg DESTINATION share/icons/hicolor/scalable/apps
          RENAME ${TLG_APP_ID}.svg COMPONENT client)
endif()

if(TARGET tangliguo-server)
  install(TARGETS tangliguo-server RUNTIME DESTINATION bin COMPONENT server)
endif()

# Debian wants a copyright file and a compressed changelog in each package's doc folder.
find_program(GZIP gzip)
foreach(package tangliguo tangliguo-server)
  if(package STREQUAL "tangliguo")
    set(component client)
  else()
    set(component server)
  endif()
  set(PACKAGE ${package})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/doc/${package}/changelog @ONLY)
  if(GZIP)
    execute_process(COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/doc/${package}/changelog)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/doc/${package}/changelog.gz DESTINATION share/doc/${package}
            COMPONENT ${component})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tangliguo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tangliguo developers <packages@tangliguo.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The player module's own library is private to the app.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src/player/mpv)
set(CPACK_DEBIAN_PACKAGE_SECTION video)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME tangliguo)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "short-drama streaming client
糖栗果视频: browse channels, search, and watch short dramas episode after
episode, with the desktop's media keys, keyboard control and remembered volume.")
# What the views import at run time is not a linked library: named here.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, qml6-module-qtqml-workerscript, qml6-module-qtwebengine, fonts-noto-cjk")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tangliguo-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "reference back end for the tangliguo client
An HTTP server with a seeded catalogue, accounts, orders and media that the
tangliguo client runs and is tested against on one machine.")
# It makes its sample clips with ffmpeg's program.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "ffmpeg")

include(CPack)
