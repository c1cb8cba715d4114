# Debian packages of the build, made by CPack from the install components:
#   cpack --config <build>/CPackConfig.cmake       (into <build>/packages/)
# gives, for a Qt 5 build, libtinysvg0.2 (the library, the tools) and
# libtinysvg-dev (headers, CMake package, pkg-config file, the API reference
# when built), and for a Qt 6 build libtinysvg-qt6-0.2 (with the QML module
# TinySvg when Qt Quick was found) and libtinysvg-qt6-dev. The two builds
# install under names of their own, so all four packages install side by side.
# Files go under /usr: the library into /usr/lib, the QML module into Qt's own
# QML folder. The Depends fields name Debian 12's Qt packages.
set(TINYSVG_DEB_NAME tinysvg${TINYSVG_NAME_SUFFIX})
# Debian appends the soname's version to a library package's name, after a
# hyphen where the name ends in a digit.
if(TINYSVG_DEB_NAME MATCHES "[0-9]$")
    set(TINYSVG_DEB_RUNTIME lib${TINYSVG_DEB_NAME}-${TINYSVG_SOVERSION})
else()
    set(TINYSVG_DEB_RUNTIME lib${TINYSVG_DEB_NAME}${TINYSVG_SOVERSION})
endif()
set(TINYSVG_DEB_VERSION ${PROJECT_VERSION}-1)

if(TINYSVG_QT_MAJOR_VERSION STREQUAL "5")
    set(TINYSVG_DEB_QT_RUNTIME "libqt5core5a (>= 5.15), libqt5gui5 (>= 5.15), libqt5widgets5 (>= 5.15), libqt5xml5 (>= 5.15), libqt5svg5 (>= 5.15)")
    set(TINYSVG_DEB_QT_DEVELOPMENT "qtbase5-dev (>= 5.15), libqt5svg5-dev (>= 5.15)")
else()
    set(TINYSVG_DEB_QT_RUNTIME "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6xml6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6svgwidgets6 (>= 6.4)")
    if(TARGET tinysvgquickplugin)
        string(APPEND TINYSVG_DEB_QT_RUNTIME ", libqt6qml6 (>= 6.4), libqt6quick6 (>= 6.4), qml6-module-qtquick (>= 6.4)")
    endif()
    set(TINYSVG_DEB_QT_DEVELOPMENT "qt6-base-dev (>= 6.4), qt6-svg-dev (>= 6.4)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TINYSVG_DEB_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "tinysvg developers <tinysvg@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Packages hold no debugging information, whatever the build type.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${TINYSVG_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${TINYSVG_DEB_QT_RUNTIME}")
# The shlibs file and the ldconfig trigger of a shared library package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME lib${TINYSVG_DEB_NAME}-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${TINYSVG_DEB_RUNTIME} (= ${TINYSVG_DEB_VERSION}), ${TINYSVG_DEB_QT_DEVELOPMENT}")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "${PROJECT_DESCRIPTION}: the library and its tools (Qt ${TINYSVG_QT_MAJOR_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "${PROJECT_DESCRIPTION}: headers, CMake and pkg-config files (Qt ${TINYSVG_QT_MAJOR_VERSION})")
include(CPack)
