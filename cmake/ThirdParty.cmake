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
