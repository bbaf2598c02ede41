# quorin_expose_headers(<target> <folder>...)
# Makes the headers of each folder (relative to the repository root) reachable from <target> and
# from whatever links it, by their path from the root ("platform/base/text/String.h"), and nothing else:
# each target gets an include tree of its own in the build folder that holds a link to each of its
# folders. A library therefore sees only the headers of the libraries it links, and the build
# refuses an include that points up a layer.
function(quorin_expose_headers target)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    foreach(folder IN LISTS ARGN)
        # A link that an earlier configuration made for a folder above this one (before the folder
        # had a library of its own) would take this link into the source tree: it goes.
        string(REPLACE "/" ";" parts ${folder})
        list(POP_BACK parts)
        set(above ${root})
        foreach(part IN LISTS parts)
            set(above ${above}/${part})
            if(IS_SYMLINK ${above})
                file(REMOVE ${above})
            endif()
        endforeach()
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        if(NOT IS_SYMLINK ${root}/${folder})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    elseif(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
