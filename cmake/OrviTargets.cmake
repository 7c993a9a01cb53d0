include(GoogleTest)

# A library whose sources are every .cpp below its folder, but those named after EXCLUDE (paths
# relative to the folder); includes are written from the repository root. Headers are listed too,
# so that Qt's moc finds the types they declare.
function(orvi_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  orvi_warnings(${name})
  # Qt's moc does not notice a header added to an existing build by itself: when the list of files
  # changes, its stamp goes, so that it runs again.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
    if(NOT previous STREQUAL "${sources}")
      file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
  endif()
  file(WRITE ${list_file} "${sources}")
endfunction()

# One GoogleTest program per area folder: every .cpp file directly in `folder` (relative to
# tests/) goes into the program named after the folder, e.g. OrviCore/Drawing -> OrviCore_Drawing_tests.
# With QT the program runs inside a QApplication on the offscreen platform, so it needs no display.
function(orvi_test_area folder)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  # An area may need more of CTest, such as a fixture: ORVI_TEST_PROPERTIES_<program name>.
  set(properties LABELS "${name}" ${ORVI_TEST_PROPERTIES_${name}})
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} OrviQtTestMain GTest::gtest GTest::gmock Qt6::Test)
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${target} PRIVATE ORVI_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                ORVI_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}"
                                                ORVI_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}/${folder}")
  orvi_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# Every area folder below `root` (relative to tests/) that holds .cpp files.
function(orvi_test_areas root)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  set(qt "")
  if(ARG_QT)
    set(qt QT)
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${root}/*.cpp)
  set(folders "")
  foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    orvi_test_area(${folder} LIBS ${ARG_LIBS} ${qt})
  endforeach()
endfunction()
