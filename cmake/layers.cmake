# Each layer's library publishes its own folder and nothing more: a folder of the build holds a
# link named after the layer, and that folder is the library's include path. Code includes
# "layer/file.hpp" as before, but only of the layers its target links: an include that climbs
# to a layer above fails to compile.
function(empreinte_publish_layer target)
    get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${CMAKE_BINARY_DIR}/layers/${layer})
    set(link ${root}/${layer})
    set(linked "")
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} linked)
    endif()
    if(NOT linked STREQUAL CMAKE_CURRENT_SOURCE_DIR)
        file(REMOVE ${link})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
