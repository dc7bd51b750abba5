# Installing the program and making its Debian package (`cpack` in a build folder): where every file
# goes, the menu entry, the icon in each size and the software-centre entry, the web fonts the
# screens read from disk, the package's own documents, CPack's settings, and the test that checks
# the package as Debian's tools do. Included before the programs' folders, whose install() rules
# use the folders set here.

set(MORVANE_PACKAGE_NAME morvane-pos)
# The id the desktop entry, the metainfo and the icon carry (runner/program_identity.h).
set(MORVANE_APP_ID in.morvane.MorvanePOS)
# Debian keeps a package's documents under its own name, the server's example configuration too;
# a plain variable, so that no cached value of an older build folder puts them elsewhere.
set(CMAKE_INSTALL_DOCDIR "share/doc/${MORVANE_PACKAGE_NAME}")
include(GNUInstallDirs)
# What the installed program reads from disk, beside its executable's folder (installedDataFolder).
set(MORVANE_INSTALL_DATA_FOLDER "${CMAKE_INSTALL_DATADIR}/${MORVANE_PACKAGE_NAME}")

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(packaging_build "${PROJECT_BINARY_DIR}/packaging")

if(MORVANE_BUILD_APP)
  install(FILES "${packaging}/${MORVANE_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
          COMPONENT program)
  install(FILES "${packaging}/${MORVANE_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
          COMPONENT program)

  # The icon: the drawing itself for desktops that scale it, and pictures of it in the sizes that
  # menus, task bars and software centres ask for, made from it at build time.
  set(icons "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
  set(icon_svg "${packaging}/icons/${MORVANE_APP_ID}.svg")
  install(FILES "${icon_svg}" DESTINATION "${icons}/scalable/apps" COMPONENT program)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(icon_pngs)
  foreach(size 16 32 48 64 128 256)
    set(png "${packaging_build}/icons/${size}x${size}/${MORVANE_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${packaging_build}/icons/${size}x${size}"
      COMMAND "${RSVG_CONVERT}" --width ${size} --height ${size} --output "${png}" "${icon_svg}"
      DEPENDS "${icon_svg}" VERBATIM)
    list(APPEND icon_pngs "${png}")
    install(FILES "${png}" DESTINATION "${icons}/${size}x${size}/apps" COMPONENT program)
  endforeach()
  add_custom_target(program_icons ALL DEPENDS ${icon_pngs})

  # The two web fonts, from the npm packages the setup script installs, side by side in one folder:
  # the files AppFonts reads (app/core/theme/app_fonts.cpp), no others.
  set(MORVANE_WEB_FONT_PREFIX "/usr/local/share/morvane-fonts" CACHE PATH
      "The folder holding node_modules of the web fonts' npm packages (scripts/setup)")
  set(plex "${MORVANE_WEB_FONT_PREFIX}/node_modules/@ibm/plex-sans/fonts/complete/woff2")
  set(jakarta "${MORVANE_WEB_FONT_PREFIX}/node_modules/@fontsource/plus-jakarta-sans/files")
  set(web_fonts)
  foreach(style Regular Medium SemiBold Bold)
    list(APPEND web_fonts "${plex}/IBMPlexSans-${style}.woff2")
  endforeach()
  foreach(weight 400 500 600 700 800)
    list(APPEND web_fonts "${jakarta}/plus-jakarta-sans-latin-${weight}-normal.woff2")
  endforeach()
  install(FILES ${web_fonts} DESTINATION "${MORVANE_INSTALL_DATA_FOLDER}/fonts" COMPONENT program)

  # Debian's copyright file: the program's, and the fonts' with the text of their licence, which
  # Debian's common licences lack.
  set(ofl "${MORVANE_WEB_FONT_PREFIX}/node_modules/@fontsource/plus-jakarta-sans/LICENSE")
  if(EXISTS "${ofl}")
    file(READ "${ofl}" ofl_text)
    string(FIND "${ofl_text}" "SIL OPEN FONT LICENSE" ofl_start)
    string(SUBSTRING "${ofl_text}" ${ofl_start} -1 ofl_text)
    string(STRIP "${ofl_text}" ofl_text)
    # Each line of a licence's text starts with a space; an empty one is a space and a dot.
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl_text "${ofl_text}")
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl_text "${ofl_text}")
    string(REPLACE "\n" "\n " MORVANE_OFL_TEXT " ${ofl_text}")
  else()
    message(WARNING "No web fonts under ${MORVANE_WEB_FONT_PREFIX} (scripts/setup installs them): the package cannot be made")
  endif()
  configure_file("${packaging}/copyright.in" "${packaging_build}/copyright" @ONLY)
  install(FILES "${packaging_build}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT program)

  # The release notes, compressed as Debian asks: at the strongest level, without a time stamp.
  configure_file("${packaging}/changelog" "${packaging_build}/changelog" COPYONLY)
  add_custom_command(OUTPUT "${packaging_build}/changelog.gz"
    COMMAND gzip -9nkf changelog
    WORKING_DIRECTORY "${packaging_build}"
    DEPENDS "${packaging_build}/changelog" VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS "${packaging_build}/changelog.gz")
  install(FILES "${packaging_build}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT program)

  # What lintian reports and is accepted, each with its reason.
  install(FILES "${packaging}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
          RENAME "${MORVANE_PACKAGE_NAME}" COMPONENT program)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${MORVANE_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Morvane")
set(CPACK_PACKAGE_CONTACT "Morvane POS maintainers <support@morvane.in>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "point of sale and back office for shops and restaurants in India")
set(CPACK_PACKAGE_DESCRIPTION "Morvane POS bills sales with GST, takes cash, card, UPI or credit, prints
receipts on thermal printers, and keeps the catalogue, stock, customers' dues,
suppliers, purchases, expenses and reports of a small shop or restaurant, with
dine-in tables, kitchen order tickets and a kitchen display. Its screens speak
English, Hindi and Marathi.

The package also carries morvane-server, the shop's back-office server that
the counters of one shop sync through, with a systemd unit that is not
enabled until the shop's owner enables it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://morvane.in")
# The libraries the programs link are found by dpkg-shlibdeps; what they load by name is not: Qt's
# plug-in that draws the SVG pictures, and the fonts of Devanagari text, emoji and label icons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, fonts-noto-core, fonts-noto-color-emoji, fonts-material-design-icons-iconfont")
# The secret service that keeps the data key where the desktop has none, the print system, the
# speech of order announcements and the sound playback.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gnome-keyring, cups, qt6-speech-speechd-plugin, speech-dispatcher-espeak-ng, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${packaging}/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package made from the release build, checked by desktop-file-validate, appstreamcli and
# lintian. A sanitized build is never packaged.
if(MORVANE_BUILD_APP AND MORVANE_BUILD_TESTS AND NOT MORVANE_SANITIZE)
  add_test(NAME package_passes_debian_checks
           COMMAND "${PROJECT_SOURCE_DIR}/tools/check-package" "${PROJECT_BINARY_DIR}")
  set_tests_properties(package_passes_debian_checks PROPERTIES LABELS package)
endif()
