include(GoogleTest)

# A library whose sources are every .cpp below its folder (FOLDER, by default the current source
# folder), but those named after EXCLUDE (files or folders, relative to the folder) other than those
# below a folder named after KEEP; includes are written from the repository root. Headers are listed too, so that Qt's moc finds the types they declare. The folder
# is recorded for the include check.
function(orvi_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "EXCLUDE;KEEP" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp ${ARG_FOLDER}/*.h)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    set(kept "")
    foreach(source IN LISTS sources)
      string(FIND "${source}/" "${ARG_FOLDER}/${excluded}/" at)
      if(NOT source STREQUAL "${ARG_FOLDER}/${excluded}" AND NOT at EQUAL 0)
        list(APPEND kept ${source})
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()
  foreach(folder IN LISTS ARG_KEEP)
    file(GLOB_RECURSE kept CONFIGURE_DEPENDS ${ARG_FOLDER}/${folder}/*.cpp ${ARG_FOLDER}/${folder}/*.h)
    list(APPEND sources ${kept})
  endforeach()
  add_library(${name} STATIC ${sources})
  # A library of headers alone still links as an empty archive.
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX ORVI_FOLDER ${ARG_FOLDER} ORVI_DISPLAY_NAME ${name}
                                           ORVI_EXCLUDED "${ARG_EXCLUDE}" ORVI_KEPT "${ARG_KEEP}")
  set_property(GLOBAL APPEND PROPERTY ORVI_LIBRARIES ${name})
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

# The library of one folder of a tree in layers, <prefix><name> with the alias <prefix>::<name>, the
# name being the folder's path without its slashes (Canvas/Model: CanvasModel): the folder's
# sources but those named after EXCLUDE (nested libraries of their own), linked to what PUBLIC and
# PRIVATE name.
function(orvi_layer prefix folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
  string(REPLACE "/" "" name "${folder}")
  orvi_library(${prefix}${name} FOLDER ${CMAKE_CURRENT_SOURCE_DIR}/${folder} EXCLUDE ${ARG_EXCLUDE})
  add_library(${prefix}::${name} ALIAS ${prefix}${name})
  set_target_properties(${prefix}${name} PROPERTIES ORVI_DISPLAY_NAME ${prefix}::${name})
  target_link_libraries(${prefix}${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# The library of one folder of OrviCore/, OrviCore::<folder>, with the given target_link_libraries
# arguments; it joins orvi_core_layers, the list of layers in the order they are declared.
function(orvi_core_layer folder)
  orvi_layer(OrviCore ${folder} ${ARGN})
  set(orvi_core_layers ${orvi_core_layers} OrviCore::${folder} PARENT_SCOPE)
endfunction()

# The library of one folder of Orvi/, OrviApp::<name>, as orvi_layer makes it; it joins
# orvi_app_layers, the list of layers in the order they are declared.
function(orvi_app_layer folder)
  orvi_layer(OrviApp ${folder} ${ARGN})
  string(REPLACE "/" "" name "${folder}")
  set(orvi_app_layers ${orvi_app_layers} OrviApp::${name} PARENT_SCOPE)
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
  # Test files compile in batches like every other source: a file-local name must be unique within its
  # program, and a file opens a namespace other than orvi and orvi::testing for itself only, by
  # using-declarations or by wrapping its tests in it. Names that meet mostly fail the build as a
  # redefinition or an ambiguity, but a helper that merely overloads another file's would not. The
  # program's own functions are exported, so that a crash's stack names them.
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ORVI_TEST_UNITY_BATCH_SIZE}
                                             ENABLE_EXPORTS ON)
  # An area may need more of CTest, such as a fixture: ORVI_TEST_PROPERTIES_<program name>.
  set(properties LABELS "${name}" ${ORVI_TEST_PROPERTIES_${name}})
  if(ARG_QT)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} OrviQtTestMain GTest::gtest GTest::gmock Qt6::Test)
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} OrviTestMain GTest::gtest GTest::gmock)
  endif()
  # The program's folders come from a header that only the tests using them include: as definitions on
  # the command line they would differ in every checkout and keep the compiler cache from sharing the
  # rest of the program's objects between them.
  set(output_dir ${CMAKE_CURRENT_BINARY_DIR}/${folder})
  file(CONFIGURE OUTPUT ${output_dir}/TestFolders.h CONTENT [[#pragma once
// Written by CMake for this test program: where the sources are and where the program writes.
#define ORVI_SOURCE_DIR "${PROJECT_SOURCE_DIR}"
#define ORVI_TEST_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/${folder}"
#define ORVI_TEST_OUTPUT_DIR "${output_dir}"
]])
  target_include_directories(${target} PRIVATE ${output_dir})
  orvi_warnings(${target})
  # A test's own code is assertions and set-up, whose optimising took a third of a test batch's
  # compile and most of a sanitized tree's; the code under test keeps its optimisation.
  target_compile_options(${target} PRIVATE -O0)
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

# Our libraries that `items`, entries of a LINK_LIBRARIES list, stand for: each one itself, the target
# an alias names, or those an interface target such as OrviCore gathers. Any Qt6 target sets `qt`.
function(orvi_linked_libraries items out qt)
  set(found "")
  set(links_qt OFF)
  get_property(ours GLOBAL PROPERTY ORVI_LIBRARIES)
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^Qt6::")
      set(links_qt ON)
    elseif(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
      get_target_property(type ${item} TYPE)
      if(item IN_LIST ours)
        list(APPEND found ${item})
      elseif(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(gathered ${item} INTERFACE_LINK_LIBRARIES)
        orvi_linked_libraries("${gathered}" inner inner_qt)
        list(APPEND found ${inner})
        if(inner_qt)
          set(links_qt ON)
        endif()
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
  set(${qt} ${links_qt} PARENT_SCOPE)
endfunction()

# Writes what cmake/CheckIncludes.cmake checks: every library made by orvi_library, its folder, what
# it leaves out of it and keeps after all, the libraries its target_link_libraries name, and whether Qt reaches it
# through them.
function(orvi_write_include_layers file)
  get_property(libraries GLOBAL PROPERTY ORVI_LIBRARIES)
  set(text "set(libraries ${libraries})\n")
  set(qt_libraries "")
  # Declared bottom-up, so a library's Qt is known before any library that links it.
  foreach(library IN LISTS libraries)
    get_target_property(folder ${library} ORVI_FOLDER)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    get_target_property(display ${library} ORVI_DISPLAY_NAME)
    get_target_property(excluded ${library} ORVI_EXCLUDED)
    get_target_property(kept ${library} ORVI_KEPT)
    get_target_property(links ${library} LINK_LIBRARIES)
    orvi_linked_libraries("${links}" uses library_qt)
    list(REMOVE_DUPLICATES uses)
    foreach(used IN LISTS uses)
      if(used IN_LIST qt_libraries)
        set(library_qt ON)
      endif()
    endforeach()
    if(library_qt)
      list(APPEND qt_libraries ${library})
    endif()
    string(APPEND text "set(${library}_display ${display})\nset(${library}_folder ${folder})\n"
           "set(${library}_excluded ${excluded})\nset(${library}_kept ${kept})\n"
           "set(${library}_uses ${uses})\nset(${library}_qt ${library_qt})\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
