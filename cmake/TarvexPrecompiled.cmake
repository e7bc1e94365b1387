# tarvex_precompiled(<target>)
#
# Reading Qt's headers is much of the time a file of Tarvex takes to compile, and every file
# reads the same ones. They are compiled once for each set of Qt modules a target compiles
# against, and the targets with the same modules share the result. A set holds only headers of
# its own modules, so a library without windows still cannot reach Qt Widgets. The compiler takes
# a set only when it is valid for the target's flags: -Winvalid-pch, an error with TARVEX_WERROR,
# says when it is not.
option(TARVEX_PRECOMPILED_HEADERS "Compile Qt's headers once for all targets of a kind" ON)

set(TARVEX_PCH_CORE
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QIODevice>
    <QList> <QObject> <QProcess> <QSet> <QString> <QStringList> <QStringView> <QTemporaryDir> <QTextStream> <QVariant>)
set(TARVEX_PCH_SQL <QSqlDatabase> <QSqlError> <QSqlQuery>)
set(TARVEX_PCH_TEST <QSignalSpy> <QTest>)
set(TARVEX_PCH_WIDGETS
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHeaderView> <QKeyEvent> <QLabel>
    <QLineEdit> <QMenu> <QPainter> <QPushButton> <QTableView> <QWidget>)

# The Qt modules a target compiles against: those it links, and those its libraries pass on.
function(tarvex_qt_modules target property out)
    set(modules ${${out}})
    get_target_property(links ${target} ${property})
    foreach(link IN LISTS links)
        if(link MATCHES "^Qt6::(.+)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        elseif(TARGET ${link})
            tarvex_qt_modules(${link} INTERFACE_LINK_LIBRARIES modules)
        endif()
    endforeach()
    list(REMOVE_DUPLICATES modules)
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# Gives the target the set of headers for the Qt modules it compiles against; the set is made when
# the first target of those modules asks for it. Called once the target's libraries are all given.
function(tarvex_use_precompiled target)
    set(modules)
    tarvex_qt_modules(${target} LINK_LIBRARIES modules)
    list(FILTER modules INCLUDE REGEX "^(Core|Gui|Sql|Test|Widgets)$")
    set(options)
    if(Test IN_LIST modules)
        # Qt Test defines the folders of each test's own sources and build for QFINDTESTDATA, which no test
        # here uses: with the two left undefined (after Qt's -D), the tests of every folder share one set.
        set(options -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    endif()
    target_compile_options(${target} PRIVATE ${options})
    list(SORT modules)
    string(JOIN _ kind ${modules})
    set(set tarvex_pch_${kind})
    if(NOT TARGET ${set})
        set(headers ${TARVEX_PCH_CORE})
        foreach(module IN ITEMS Sql Test Widgets)
            if(module IN_LIST modules)
                string(TOUPPER ${module} upper)
                list(APPEND headers ${TARVEX_PCH_${upper}})
            endif()
        endforeach()
        list(TRANSFORM modules PREPEND Qt6::)
        add_library(${set} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
        target_link_libraries(${set} PRIVATE ${modules})
        target_precompile_headers(${set} PRIVATE ${headers})
        target_compile_options(${set} PRIVATE ${options})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${set})
endfunction()

function(tarvex_precompiled target)
    if(TARVEX_PRECOMPILED_HEADERS)
        # A deferred call reads its arguments when it runs: the name is written into it now.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL tarvex_use_precompiled [[${target}]])")
    endif()
endfunction()
