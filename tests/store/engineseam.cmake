# Fails when a source file of the program outside store/sqlite/ and store/postgresql/ names an
# engine's own interface: SQLite's functions and types (sqlite3_…), libpq's (PQ…), or Qt's drivers
# (QSQLITE, QPSQL); or when a file outside store/ includes a header of those folders. Everything
# else reaches the engines through store/engineconnection.h and the store's other top headers.
#
#   cmake -DSOURCE_DIR=<the source tree> -P engineseam.cmake
set(folders app cli common generation settings store ui xlsx)
set(sources)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "^store/(sqlite|postgresql)/")
if(NOT sources)
    message(FATAL_ERROR "No sources found under ${SOURCE_DIR}")
endif()

set(named)
foreach(source IN LISTS sources)
    set(pattern "sqlite3_|(^|[^A-Za-z0-9_])PQ[a-zA-Z]|QPSQL|QSQLITE")
    if(NOT source MATCHES "^store/")
        string(APPEND pattern "|#include \"store/(sqlite|postgresql)/")
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${pattern}")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(REPLACE ";" "," line "${line}") # a list would split the line there
        list(APPEND named "  ${source}: ${line}")
    endforeach()
endforeach()
if(named)
    list(JOIN named "\n" named)
    message(FATAL_ERROR "An engine's interface named, or its folder's header included, where only the store may:\n${named}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources name no engine's interface")
