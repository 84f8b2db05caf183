# Install rules and the Debian package. Included after the programs' folders, so that a
# program that is not built (yet) is simply left out.
include(GNUInstallDirs)

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)

foreach(program kinetra kinetra-play kinetra-lint kinetra-report)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

foreach(course demo demo-en chords)
    if(EXISTS ${PROJECT_SOURCE_DIR}/lessons/${course})
        install(DIRECTORY ${PROJECT_SOURCE_DIR}/lessons/${course}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/kinetra/lessons
                FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
                PATTERN "*.actions" EXCLUDE)
    endif()
endforeach()

configure_file(${desktop_dir}/kinetra.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/kinetra.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kinetra.desktop ${desktop_dir}/kinetra-open.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Lessons' start files have a MIME type of their own (shared-mime-info picks it up from here;
# the Debian package's trigger updates the database).
install(FILES ${desktop_dir}/kinetra-lesson.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kinetra.xml)

# The icon: drawn once as SVG, rendered into the bitmap sizes menus ask for.
set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${desktop_dir}/kinetra.svg DESTINATION ${icon_dir}/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    set(icon_pngs)
    foreach(size 16 32 48 64 128 256)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/kinetra.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${desktop_dir}/kinetra.svg -o ${png}
            DEPENDS ${desktop_dir}/kinetra.svg VERBATIM)
        list(APPEND icon_pngs ${png})
        install(FILES ${png} DESTINATION ${icon_dir}/${size}x${size}/apps)
    endforeach()
    add_custom_target(kinetra_icons ALL DEPENDS ${icon_pngs})
endif()

# Man pages and docs, compressed as Debian wants them (gzip -n: no time stamp inside).
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(page kinetra kinetra-play kinetra-lint kinetra-report)
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
        COMMAND sh -c "${GZIP} -n -9 -c '${desktop_dir}/man/${page}.1' > '${gz}'"
        DEPENDS ${desktop_dir}/man/${page}.1 VERBATIM)
    list(APPEND compressed ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The German pages (desktop/man/de/), where man looks under a German locale.
foreach(page kinetra-report)
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/de/${page}.1.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man/de
        COMMAND sh -c "${GZIP} -n -9 -c '${desktop_dir}/man/de/${page}.1' > '${gz}'"
        DEPENDS ${desktop_dir}/man/de/${page}.1 VERBATIM)
    list(APPEND compressed ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
endforeach()
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND sh -c "${GZIP} -n -9 -c '${desktop_dir}/changelog' > '${changelog_gz}'"
    DEPENDS ${desktop_dir}/changelog VERBATIM)
list(APPEND compressed ${changelog_gz})
add_custom_target(kinetra_compressed_docs ALL DEPENDS ${compressed})

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kinetra)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${desktop_dir}/copyright ${changelog_gz}
        DESTINATION ${doc_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${doc_dir})

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kinetra)
set(CPACK_PACKAGE_VENDOR "The Kinetra developers")
set(CPACK_PACKAGE_CONTACT "Kinetra developers <kinetra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for scripted, page-based music lessons")
# One string: a list would reach the control file with ";" between its parts.
set(CPACK_PACKAGE_DESCRIPTION
    "Kinetra plays scripted, page-based music lessons, such as interval
ear-training, in one window: it shows their pages, runs their commands,
plays their MIDI examples, checks the student's answers and keeps the
scores. A demo course comes with it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kinetra.example.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
