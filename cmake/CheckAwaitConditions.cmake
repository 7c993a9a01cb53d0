# cmake -DROOT=<source tree> -P CheckAwaitConditions.cmake
#
# Fails, naming each line, where a co_await is the whole condition of an if, while, do-while, switch
# or for (or only negated or in parentheses there). GCC 12 miscompiles that form: the coroutine's
# frame is corrupted, so its task writes past its promise and, with QCoro's tasks, the frame is never
# freed. Awaiting into a named variable first (in the condition's declaration or the line before) is
# compiled correctly.
cmake_minimum_required(VERSION 3.25)

set(folders Orvi OrviCore OrviLive OrviPlatform OrviDevServer OrviWidgetExtension tests bench fuzz)
set(sources "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found LIST_DIRECTORIES false ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()

set(bare "(if|while|switch) \\([!( ]*co_await|for \\([^;]*;[!( ]*co_await")
set(offences "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "${bare}")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH path ${ROOT} ${source})
    string(STRIP "${line}" line)
    string(APPEND offences "\n  ${path}: ${line}")
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "a co_await is a whole condition (await into a named variable first):${offences}")
endif()
