# zy_add_subfolders(): adds every direct subfolder that has a CMakeLists.txt, in name order.
function(zy_add_subfolders)
    file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT entries)
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
            add_subdirectory(${entry})
        endif()
    endforeach()
endfunction()

# zy_library(<name> STATIC|SHARED|INTERFACE
#            [SOURCES src...]            sources; default: every .cpp of the folder
#            [PUBLIC_INCLUDE dir...]     headers users see; default: the folder itself
#            [PRIVATE_INCLUDE dir...]    headers only the library's own sources see
#            [PUBLIC_LINK lib...] [PRIVATE_LINK lib...]
#            [BUILD_DEFINE macro]        defined while building the library only
#            [NO_PREFIX])                a DLL named <name>.dll rather than lib<name>.dll
# The one way a folder declares a library; relative folders are taken from the folder. A folder
# without sources yet gives an interface library with the same headers and links.
function(zy_library name kind)
    cmake_parse_arguments(L "NO_PREFIX" "BUILD_DEFINE" "SOURCES;PUBLIC_INCLUDE;PRIVATE_INCLUDE;PUBLIC_LINK;PRIVATE_LINK"
                          ${ARGN})
    if(NOT kind STREQUAL "INTERFACE" AND NOT L_SOURCES)
        file(GLOB L_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT L_PUBLIC_INCLUDE)
        set(L_PUBLIC_INCLUDE .)
    endif()
    list(TRANSFORM L_PUBLIC_INCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    list(TRANSFORM L_PRIVATE_INCLUDE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")

    if(kind STREQUAL "INTERFACE" OR NOT L_SOURCES)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${L_PUBLIC_INCLUDE})
        target_link_libraries(${name} INTERFACE ${L_PUBLIC_LINK})
        return()
    endif()
    add_library(${name} ${kind} ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${L_PUBLIC_INCLUDE} PRIVATE ${L_PRIVATE_INCLUDE})
    target_link_libraries(${name} PUBLIC ${L_PUBLIC_LINK} PRIVATE ${L_PRIVATE_LINK})
    if(L_BUILD_DEFINE)
        target_compile_definitions(${name} PRIVATE ${L_BUILD_DEFINE})
    endif()
    if(L_NO_PREFIX)
        set_target_properties(${name} PROPERTIES PREFIX "")
    endif()
endfunction()
