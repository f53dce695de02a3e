# Shared compile settings and the test helper for every NAVELLO target.

function(navello_target_options target)
    target_compile_options(${target} PRIVATE -Wall -Wextra $<$<BOOL:${NAVELLO_WERROR}>:-Werror>)
endfunction()

if(NAVELLO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Every build carries no path of its folders: the sources and the build
# directory are mapped to fixed names in debug information, __FILE__ and
# assertions, so two builds of one commit in different folders give the same
# bytes (and the same build id). The build directory is mapped last: the last
# matching map wins, and it usually lies inside the sources.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build -Wdate-time)

# Debian's hardening (dpkg-buildflags with hardening=+all): stack protector,
# stack clash protection, control-flow protection, format checks, read-only
# relocations bound at start. _FORTIFY_SOURCE needs the optimiser and does
# not mix with the sanitizers: release builds only, never sanitizer builds.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "NAVELLO_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
        add_compile_options(${flag})
    endif()
endforeach()
add_compile_options(-Wformat -Werror=format-security)
if(NOT NAVELLO_SANITIZE)
    # -U first: a _FORTIFY_SOURCE from the caller's flags would be redefined.
    add_compile_options(
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

include(GoogleTest)

# navello_add_test(name [GUI] SOURCES ... LIBS ...): one GoogleTest executable, run by
# ctest on the offscreen platform with the program directory as the data root.
function(navello_add_test name)
    cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    navello_target_options(${name})
    if(ARG_GUI)
        # Window tests need a QApplication before the first test runs.
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} navello_gui_test_main GTest::gtest)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE navello_testsupport)
    # Every test prints Qt texts readably when a comparison fails.
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/qtprinters.h)
    target_compile_definitions(${name} PRIVATE
        NAVELLO_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
        NAVELLO_PROGRAM_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
endfunction()

# The fonts the build draws its pictures with (the help pictures, rendered
# from the program's own windows, and the sample chart), each named by its
# file and its Debian package. The drawing tools load a fontconfig file of
# their own that offers these files and no other, and refuse to draw when it
# offers anything else, so a font installed later on the machine moves no
# pixel; a missing one stops the configure step.
set(NAVELLO_FONT_ROOT /usr/share/fonts CACHE PATH "Where the fonts of the build's pictures lie")
set(NAVELLO_RENDER_FONTS
    "fonts-ipafont-gothic|opentype/ipafont-gothic|ipagp.ttf ipag.ttf"
    "fonts-ipafont-mincho|opentype/ipafont-mincho|ipamp.ttf ipam.ttf"
    "fonts-liberation|truetype/liberation|LiberationSerif-Regular.ttf LiberationSerif-Bold.ttf\
 LiberationSerif-Italic.ttf LiberationSerif-BoldItalic.ttf LiberationSans-Regular.ttf\
 LiberationSans-Bold.ttf LiberationSans-Italic.ttf LiberationSans-BoldItalic.ttf")
set(NAVELLO_FONTS_DIR ${CMAKE_BINARY_DIR}/fonts)
file(REMOVE_RECURSE ${NAVELLO_FONTS_DIR}/files)
file(MAKE_DIRECTORY ${NAVELLO_FONTS_DIR}/files)
set(NAVELLO_RENDER_FONT_FILES "")
foreach(entry IN LISTS NAVELLO_RENDER_FONTS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 package)
    list(GET parts 1 dir)
    list(GET parts 2 files)
    separate_arguments(files)
    foreach(file IN LISTS files)
        set(path ${NAVELLO_FONT_ROOT}/${dir}/${file})
        if(NOT EXISTS ${path})
            message(FATAL_ERROR "The build's pictures are drawn with ${path} of the Debian "
                                "package ${package}, which is missing: scripts/setup-deps.sh "
                                "installs it.")
        endif()
        file(CREATE_LINK ${path} ${NAVELLO_FONTS_DIR}/files/${file} SYMBOLIC)
        list(APPEND NAVELLO_RENDER_FONT_FILES ${path})
    endforeach()
endforeach()
set(NAVELLO_FONTCONFIG_FILE ${NAVELLO_FONTS_DIR}/fonts.conf)
file(CONFIGURE OUTPUT ${NAVELLO_FONTCONFIG_FILE} @ONLY CONTENT [[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- The fonts NAVELLO's build draws its pictures with, and no other. -->
<fontconfig>
  <dir>@NAVELLO_FONTS_DIR@/files</dir>
  <cachedir>@NAVELLO_FONTS_DIR@/cache</cachedir>
  <alias binding="same"><family>sans-serif</family><prefer><family>IPAPGothic</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>Liberation Serif</family><family>IPAPMincho</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>IPAGothic</family></prefer></alias>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
  </match>
</fontconfig>
]])
