# tarvex_add_test(<name> LABEL <labels...> SOURCES <files...> LIBRARIES <targets...>)
#
# Builds one Qt Test executable and registers it with CTest under its family (unit, files
# or gui), so that `ctest -L files` runs one family. A test that starts LibreOffice or
# reads a large workbook also carries the label slow: `ctest -LE slow` is the quick run.
# Each test program has a home folder of its own beside it, home/<name>, and no XDG folders
# (tests/support/privatehome.cpp): nothing a test runs writes into the real user's folders.
function(tarvex_add_test name)
    cmake_parse_arguments(ARG "" "" "LABEL;SOURCES;LIBRARIES" ${ARGN})
    set(home ${CMAKE_CURRENT_BINARY_DIR}/home/${name})
    file(MAKE_DIRECTORY ${home})
    add_executable(${name} ${ARG_SOURCES})
    # Each test is a QObject. A test's few files are compiled one by one, also in a unity build: batched, its
    # classes would sit in an included file, where GCC refuses members of types from an anonymous namespace.
    set_target_properties(${name} PROPERTIES AUTOMOC ON UNITY_BUILD OFF)
    # The test includes its own moc output, which leaves the target's moc file empty: it need not load Qt's
    # precompiled headers, which costs more than compiling it.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${name} PRIVATE tarvex_privatehome Qt6::Test ${ARG_LIBRARIES})
    tarvex_precompiled(${name})
    target_compile_definitions(${name} PRIVATE
        TARVEX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        TARVEX_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABEL}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()
