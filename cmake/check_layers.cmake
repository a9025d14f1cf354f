# Fails when a source file includes a folder above its own. Run by the build
# (target check_layers) with -DSOURCE_DIR=<src> -DLAYERS=<folders, lowest first>
# -DSTAMP=<file written on success>.
#
# A file of src/<folder>/ may include "<other>/..." (or <other/...>) only when
# <other> comes no later than <folder> in LAYERS. The toolkit's contract (the files directly in
# src/toolkit) includes none of its realisations (src/toolkit/<subfolder>).
string(REPLACE "," ";" LAYERS "${LAYERS}")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(errors "")
foreach(source ${sources})
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(folder STREQUAL source)  # a file directly in src/: main.cpp sits on top
        list(LENGTH LAYERS rank)
    else()
        list(FIND LAYERS "${folder}" rank)
        if(rank EQUAL -1)
            string(APPEND errors "  src/${source}: folder '${folder}' is not in the layer order (CMakeLists.txt, PAGORA_LAYERS)\n")
            continue()
        endif()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" target "${line}")
        string(REGEX MATCH "^[^/]+" target_folder "${target}")
        if(target_folder STREQUAL target)
            continue()  # not a project header
        endif()
        list(FIND LAYERS "${target_folder}" target_rank)
        if(target_rank GREATER rank)
            string(APPEND errors "  src/${source} includes \"${target}\": ${target_folder}/ lies above ${folder}/\n")
        endif()
        if(source MATCHES "^toolkit/[^/]+$" AND target MATCHES "^toolkit/[^/]+/")
            string(APPEND errors "  src/${source} includes \"${target}\": the contract includes no realisation\n")
        endif()
    endforeach()
endforeach()
if(errors)
    message(FATAL_ERROR "Folders may include only folders below them (order: ${LAYERS}):\n${errors}")
endif()
file(WRITE "${STAMP}" "ok\n")
