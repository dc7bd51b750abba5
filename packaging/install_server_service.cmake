# Run by `cmake --install` and by CPack, with CMAKE_INSTALL_PREFIX the prefix installed to (and
# DESTDIR the staging folder of a package): writes the back-office server's systemd unit for that
# prefix and puts the example configuration in place on the first install only.
#
# Given: MORVANE_SERVICE_TEMPLATE, MORVANE_SERVICE_STAGING (a folder of the build for the unit),
# MORVANE_SERVER_CONFIG_EXAMPLE, and MORVANE_INSTALL_BINDIR and MORVANE_INSTALL_DOCDIR (relative
# to the prefix).

# As GNUInstallDirs places it: a system prefix keeps its configuration in /etc.
if(CMAKE_INSTALL_PREFIX MATCHES "^/(usr/?)?$")
  set(sysconfdir "/etc")
else()
  set(sysconfdir "${CMAKE_INSTALL_PREFIX}/etc")
endif()
set(MORVANE_SERVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/${MORVANE_INSTALL_BINDIR}/morvane-server")
set(MORVANE_SERVER_CONFIG "${sysconfdir}/morvane/morvane-server.conf")
set(MORVANE_SERVER_EXAMPLE "${CMAKE_INSTALL_PREFIX}/${MORVANE_INSTALL_DOCDIR}/morvane-server.conf.example")

configure_file("${MORVANE_SERVICE_TEMPLATE}" "${MORVANE_SERVICE_STAGING}/morvane-server.service" @ONLY)
file(INSTALL "${MORVANE_SERVICE_STAGING}/morvane-server.service" DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")

# Read by root alone: it may name the database's password. systemd hands the service a copy.
if(NOT EXISTS "$ENV{DESTDIR}${MORVANE_SERVER_CONFIG}")
  file(INSTALL "${MORVANE_SERVER_CONFIG_EXAMPLE}" DESTINATION "${sysconfdir}/morvane"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ RENAME morvane-server.conf)
endif()
