# What `cmake --install` puts where (freedesktop layout), and the Debian package made from it.
# The icons and the manual page are made at build time by the game's own code (tools/reefbite_assets).
set(REEFBITE_APP_ID "org.reefbite.Reefbite")
# The release's date, fixed so that two builds of one version make the same files.
set(REEFBITE_RELEASE_DATE "2026-12-25")
set(REEFBITE_CHANGELOG_DATE "Fri, 25 Dec 2026 00:00:00 +0000")
# Debian keeps manual pages compressed; a plain install keeps the page as it is written.
option(REEFBITE_COMPRESS_MAN "Install the manual page gzip-compressed" OFF)

add_executable(reefbite_assets tools/reefbite_assets.cpp)
target_link_libraries(reefbite_assets PRIVATE reefbite_sdl)

set(ASSET_DIR "${CMAKE_BINARY_DIR}/share")
set(ICON_SIZES 48 128 256)
set(GENERATED_ASSETS "")
foreach(size ${ICON_SIZES})
  set(icon "${ASSET_DIR}/icons/${size}/${REEFBITE_APP_ID}.png")
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ASSET_DIR}/icons/${size}"
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:reefbite_assets> icon ${size} ${icon}
    DEPENDS reefbite_assets
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND GENERATED_ASSETS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(MAN_PAGE "${ASSET_DIR}/man/reefbite.6")
add_custom_command(OUTPUT ${MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${ASSET_DIR}/man"
  COMMAND $<TARGET_FILE:reefbite_assets> man ${MAN_PAGE}
  DEPENDS reefbite_assets
  COMMENT "Writing the manual page")
if(REEFBITE_COMPRESS_MAN)
  add_custom_command(OUTPUT "${MAN_PAGE}.gz"
    COMMAND gzip -9nc "${MAN_PAGE}" > "${MAN_PAGE}.gz"
    DEPENDS ${MAN_PAGE}
    COMMENT "Compressing the manual page")
  set(MAN_PAGE "${MAN_PAGE}.gz")
endif()
list(APPEND GENERATED_ASSETS ${MAN_PAGE})
# Debian keeps a package's changelog compressed beside its copyright.
configure_file(packaging/changelog "${ASSET_DIR}/changelog" @ONLY)
add_custom_command(OUTPUT "${ASSET_DIR}/changelog.gz"
  COMMAND gzip -9nc "${ASSET_DIR}/changelog" > "${ASSET_DIR}/changelog.gz"
  DEPENDS "${ASSET_DIR}/changelog"
  COMMENT "Compressing the changelog")
list(APPEND GENERATED_ASSETS "${ASSET_DIR}/changelog.gz")
add_custom_target(reefbite_installables ALL DEPENDS ${GENERATED_ASSETS})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(packaging/reefbite.desktop.in "${ASSET_DIR}/${REEFBITE_APP_ID}.desktop" @ONLY)
configure_file(packaging/reefbite.metainfo.xml.in "${ASSET_DIR}/${REEFBITE_APP_ID}.metainfo.xml" @ONLY)

install(TARGETS reefbite RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${ASSET_DIR}/${REEFBITE_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${ASSET_DIR}/${REEFBITE_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright "${ASSET_DIR}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/reefbite)

# Debian package: `make package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reefbite)
set(CPACK_PACKAGE_VENDOR "Reefbite developers")
set(CPACK_PACKAGE_CONTACT "Reefbite developers <dev@reefbite.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fish arena game: eat, grow and outlast the bots")
# CPack puts the summary on the first line and this text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Steer a fish that never stops swimming: eat food dots, gems and smaller
fish to grow, dodge the bigger ones, outgrow the named bots on the live
ranking board and survive the boss until the match clock runs out.
Between matches there is a fish collection to draw new species from,
and a stored leaderboard.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws its text with DejaVu, which it opens from the system's font folder, and opens
# SDL_mixer and SDL_image when it first needs them (so no linked library names them).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0 (>= 2.6), libsdl2-image-2.0-0 (>= 2.6)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)
