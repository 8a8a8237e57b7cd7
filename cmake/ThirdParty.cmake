# GoogleTest from Debian's sources and the SQLite amalgamation installed by tools/setup.sh,
# both compiled with the cross toolchain.
set(ZY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(ZY_SQLITE_DIR /var/cache/zy-deps/sqlite CACHE PATH "Folder with sqlite3.c and sqlite3.h")

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${ZY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

if(NOT EXISTS ${ZY_SQLITE_DIR}/sqlite3.c)
    message(FATAL_ERROR "SQLite amalgamation not found in ${ZY_SQLITE_DIR}: run tools/setup.sh")
endif()
add_library(sqlite3 STATIC ${ZY_SQLITE_DIR}/sqlite3.c)
target_include_directories(sqlite3 SYSTEM PUBLIC ${ZY_SQLITE_DIR})
target_compile_definitions(sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_compile_options(sqlite3 PRIVATE -w)

# The G.729 codec of the voice engine (bcg729 1.1.1, GPL), from Debian's source package.
set(ZY_BCG729_DIR /var/cache/zy-deps/bcg729 CACHE PATH "Folder of the bcg729 sources")
if(NOT EXISTS ${ZY_BCG729_DIR}/src/encoder.c)
    message(FATAL_ERROR "bcg729 sources not found in ${ZY_BCG729_DIR}: run tools/setup.sh")
endif()
file(GLOB ZY_BCG729_SOURCES ${ZY_BCG729_DIR}/src/*.c)
add_library(bcg729 STATIC ${ZY_BCG729_SOURCES})
target_include_directories(bcg729 SYSTEM PUBLIC ${ZY_BCG729_DIR}/include PRIVATE ${ZY_BCG729_DIR}/src)
target_compile_definitions(bcg729 PUBLIC BCG729_STATIC)
target_compile_options(bcg729 PRIVATE -w)
