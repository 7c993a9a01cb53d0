# cmake -DCHECK=<CheckIncludes.cmake> -P CheckFixture.cmake
#
# Runs the include check on the small tree beside this file, whose layers are broken on purpose, and
# passes only when the check fails naming each offence and nothing more.
cmake_minimum_required(VERSION 3.25)
set(tree ${CMAKE_CURRENT_LIST_DIR}/tree)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -DLAYERS=${tree}/layers.cmake -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE report OUTPUT_VARIABLE output)
message("${output}${report}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with a back edge")
endif()
set(expected
    "Core/Low/BackEdge.h includes \"Core/High/Painter.h\" of Core::High, but Core::Low may include only: (nothing)"
    "Core/Low/Label.h includes <QString>, but Core::Low links no Qt"
    "Core/High/Painter.h includes \"Core/Missing/Thing.h\" of no library, but Core::High may include only: Core::Low"
    "Platform/View.h includes \"App/Screen.h\" of App, but Platform may include only: (nothing)"
    "App/Model/Thing.h includes \"App/Model/View/Panel.h\" of App, but App::Model may include only: Core::Low"
    "cycle: Core::RingA -> Core::RingB -> Core::RingA")
foreach(line IN LISTS expected)
  string(FIND "${report}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the report lacks: ${line}")
  endif()
endforeach()
string(REPLACE "\n" ";" lines "${report}")
list(FILTER lines INCLUDE REGEX "^(cycle: |[^ ]+ includes )")
list(LENGTH lines count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the report names ${count} offences, not the ${wanted} in the tree")
endif()
