# omrane_test(<name> SOURCES <files...> LIBS <targets...> [PREFIX <prefix>])
# A GoogleTest program under tests/. Its main() comes from tests/support (offscreen Qt
# application, test office helpers), so every test runs as `scripts/test.sh` runs it. CTest lists
# each case as <prefix>.<suite>.<case> (the prefix defaults to the program's name).
function(omrane_test name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  if(NOT T_PREFIX)
    set(T_PREFIX ${name})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} omrane_testsupport GTest::gtest)
  target_precompile_headers(${name} REUSE_FROM omrane_testsupport)
  # No test source declares a QObject class: moc would only compile an empty unit per program.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                        AUTOMOC OFF)
  gtest_discover_tests(${name} TEST_PREFIX "${T_PREFIX}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# omrane_bench(<name> SOURCES <files...> LIBS <targets...>): built, never run by the tests.
function(omrane_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                        AUTOMOC OFF)
endfunction()

# omrane_test_folder(LIBS <targets...>): one test program for all *Test.cpp files of the calling
# folder, named after the folder's path below tests/ (tests/picture/products is
# picture_products_tests), its cases listed in CTest as picture_products.<suite>.<case>. A folder
# compiles its files side by side and links once. The program's name is left in TEST_TARGET for
# the folder's own settings. Helpers of a test file stay in its anonymous namespace and suite
# names are unique within the folder, since the files share one program.
function(omrane_test_folder)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" folder "${folder}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  list(SORT tests)
  omrane_test(${folder}_tests SOURCES ${tests} LIBS ${F_LIBS} PREFIX ${folder})
  set(TEST_TARGET ${folder}_tests PARENT_SCOPE)
endfunction()

# omrane_test_lanpost_peer(<tests...>): the test programs drive lanpost_peer (tests/platform_lanpost)
# as another workstation: it is built before them and its path is LANPOST_PEER.
function(omrane_test_lanpost_peer)
  foreach(test ${ARGN})
    add_dependencies(${test} lanpost_peer)
    target_compile_definitions(${test} PRIVATE LANPOST_PEER="$<TARGET_FILE:lanpost_peer>")
  endforeach()
endfunction()

# The Qt headers nearly every source of a window program includes, compiled once per target by
# omrane_qt_pch(<target>) (and once for all tests, tests/support). A short list: a precompiled
# umbrella header is loaded by every source and costs more than it saves.
set(OMRANE_QT_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QList>
  <QtCore/QHash> <QtCore/QMap> <QtCore/QDateTime> <QtWidgets/QApplication> <QtWidgets/QWidget>
  <QtWidgets/QLineEdit> <QtWidgets/QComboBox> <QtWidgets/QLabel> <QtWidgets/QPushButton>)
function(omrane_qt_pch target)
  target_precompile_headers(${target} PRIVATE ${OMRANE_QT_PCH_HEADERS})
endfunction()

# omrane_shared_library_settings(<folders...>): for every shared library defined in the folders
# (and below), no <target>_EXPORTS define (nothing uses it; without it, the objects compile as they
# did in the static libraries and the compiler cache keeps serving them).
function(omrane_shared_library_settings)
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(kind ${target} TYPE)
      if(kind STREQUAL "SHARED_LIBRARY")
        set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    if(subdirs)
      omrane_shared_library_settings(${subdirs})
    endif()
  endforeach()
endfunction()

# omrane_unity_apart(<sources...>): sources of the calling folder's targets that compile alone,
# outside the units of several files, because a helper of theirs has the name of another file's.
function(omrane_unity_apart)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# omrane_window_free(<target>): the target is a program's core (stores, domain, page logic), which
# no widget reaches. Checked once every target is defined (omrane_check_window_free at the end of
# the top folder): nothing the target links may bring Qt Widgets, so that a window header or a
# widget included by one of its sources does not compile.
function(omrane_window_free target)
  set_property(GLOBAL APPEND PROPERTY OMRANE_WINDOW_FREE_TARGETS ${target})
endfunction()

function(omrane_check_window_free)
  get_property(cores GLOBAL PROPERTY OMRANE_WINDOW_FREE_TARGETS)
  foreach(core ${cores})
    get_target_property(queue ${core} LINK_LIBRARIES)
    set(seen ${core})
    while(queue)
      list(POP_FRONT queue lib)
      if(lib MATCHES "^\\$<LINK_ONLY:" OR lib IN_LIST seen OR NOT lib)
        continue()
      endif()
      list(APPEND seen ${lib})
      if(lib MATCHES "^Qt[0-9]*::Widgets$")
        message(FATAL_ERROR "${core} is window-free, but it links Qt Widgets (through ${seen}).")
      endif()
      if(TARGET ${lib})
        get_target_property(aliased ${lib} ALIASED_TARGET)
        if(aliased)
          list(APPEND queue ${aliased})
        endif()
        get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
        if(next)
          list(APPEND queue ${next})
        endif()
      endif()
    endwhile()
  endforeach()
endfunction()
