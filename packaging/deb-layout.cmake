# Runs inside cpack once the program folder is staged under /opt/kexora:
# adds /usr/bin links to the executables, and puts the desktop entry and the
# icons into /usr/share, the entry naming the installed program.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(prefix "${CPACK_PACKAGING_INSTALL_PREFIX}")
set(program "${root}${prefix}")
if(NOT EXISTS "${program}/kexora")
    message(FATAL_ERROR "deb-layout: no staged program in ${program}")
endif()

file(MAKE_DIRECTORY "${root}/usr/bin")
foreach(tool kexora kexora-basebuild)
    file(CREATE_LINK "${prefix}/${tool}" "${root}/usr/bin/${tool}" SYMBOLIC)
endforeach()

# The entry in the program folder was written with the staging path; both
# copies name the installed program, the system one by its command and icon
# names.
file(READ "${CMAKE_CURRENT_LIST_DIR}/kexora.desktop.in" entry)
set(KEXORA_EXEC "${prefix}/kexora")
set(KEXORA_ICON "${prefix}/share/icons/hicolor/256x256/apps/kexora.png")
string(CONFIGURE "${entry}" own @ONLY)
file(WRITE "${program}/share/applications/kexora.desktop" "${own}")
set(KEXORA_EXEC "kexora")
set(KEXORA_ICON "kexora")
string(CONFIGURE "${entry}" system @ONLY)
file(WRITE "${root}/usr/share/applications/kexora.desktop" "${system}")

file(GLOB sizes RELATIVE "${program}/share/icons/hicolor" "${program}/share/icons/hicolor/*")
foreach(size ${sizes})
    file(MAKE_DIRECTORY "${root}/usr/share/icons/hicolor/${size}/apps")
    file(COPY_FILE "${program}/share/icons/hicolor/${size}/apps/kexora.png"
        "${root}/usr/share/icons/hicolor/${size}/apps/kexora.png")
endforeach()
