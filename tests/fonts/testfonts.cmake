# The fonts of the test processes. Tests compare drawn text, and fontconfig
# would otherwise resolve a family such as Arial to whatever the machine has
# (DejaVu Sans on a bare Debian, Liberation Sans once a browser pulled in
# fonts-liberation). Every test gets FONTCONFIG_FILE pointing at a
# configuration of its own: the six faces of Debian's fonts-dejavu-core
# (which scripts/setup-debian installs), linked into the build tree so that
# fonts-dejavu-extra, installed into the same folder, stays out; its own
# cache folder; and aliases that resolve every family inside that set.
#
# Included from the top level before the folders that declare tests; each of
# them calls tinysvg_use_test_fonts() after its last test.
set(TINYSVG_TEST_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu CACHE PATH
    "Folder holding the DejaVu faces of fonts-dejavu-core, the only fonts the tests see")
set(TINYSVG_TEST_FONT_FILES
    DejaVuSans.ttf DejaVuSans-Bold.ttf
    DejaVuSerif.ttf DejaVuSerif-Bold.ttf
    DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf)

set(TINYSVG_TEST_FONTS_ROOT ${PROJECT_BINARY_DIR}/test-fonts)
set(TINYSVG_TEST_FONTS_DIR ${TINYSVG_TEST_FONTS_ROOT}/fonts)
set(TINYSVG_TEST_FONTS_CACHE_DIR ${TINYSVG_TEST_FONTS_ROOT}/cache)
set(TINYSVG_TEST_FONTCONFIG_FILE ${TINYSVG_TEST_FONTS_ROOT}/fonts.conf)

file(REMOVE_RECURSE ${TINYSVG_TEST_FONTS_DIR})
file(MAKE_DIRECTORY ${TINYSVG_TEST_FONTS_DIR} ${TINYSVG_TEST_FONTS_CACHE_DIR})
set(missing "")
foreach(font ${TINYSVG_TEST_FONT_FILES})
    if(EXISTS ${TINYSVG_TEST_FONT_SOURCE_DIR}/${font})
        file(CREATE_LINK ${TINYSVG_TEST_FONT_SOURCE_DIR}/${font} ${TINYSVG_TEST_FONTS_DIR}/${font} SYMBOLIC)
    else()
        list(APPEND missing ${font})
    endif()
endforeach()
if(missing)
    string(REPLACE ";" ", " missing "${missing}")
    message(WARNING "Test fonts missing from ${TINYSVG_TEST_FONT_SOURCE_DIR}: ${missing}. "
        "Tests that compare drawn text will fail; install fonts-dejavu-core "
        "or set TINYSVG_TEST_FONT_SOURCE_DIR.")
endif()

# Families that shapes name, by the generic family they stand for.
set(TINYSVG_TEST_FONT_ALIASES_sans-serif
    Arial Helvetica "Helvetica Neue" Verdana Tahoma "Trebuchet MS" "Segoe UI" Calibri
    "Lucida Grande" Arimo "Liberation Sans" FreeSans "Open Sans" Roboto "Noto Sans")
set(TINYSVG_TEST_FONT_ALIASES_serif
    Times "Times New Roman" Georgia Cambria Palatino Tinos "Liberation Serif" FreeSerif "Noto Serif")
set(TINYSVG_TEST_FONT_ALIASES_monospace
    Courier "Courier New" Consolas "Lucida Console" Cousine "Liberation Mono" FreeMono "Noto Sans Mono")
set(TINYSVG_TEST_FONT_ALIASES "")
foreach(generic sans-serif serif monospace)
    foreach(family ${TINYSVG_TEST_FONT_ALIASES_${generic}})
        string(APPEND TINYSVG_TEST_FONT_ALIASES
            "  <alias binding=\"same\"><family>${family}</family><default><family>${generic}</family></default></alias>\n")
    endforeach()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/fonts.conf.in ${TINYSVG_TEST_FONTCONFIG_FILE} @ONLY)

# Gives every test declared so far in the calling folder the test fonts.
function(tinysvg_use_test_fonts)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT "FONTCONFIG_FILE=${TINYSVG_TEST_FONTCONFIG_FILE}")
    endif()
endfunction()
